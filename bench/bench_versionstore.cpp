// Storing a data version and loading it back: 20,000 measured emissions
// (4,000 sample points of one point source, five substances each) written
// by the project document into a fresh SQLite database, and read back by a
// fresh document. The store is timed in turn with its reference in one
// benchmark (x_raw): the same rows inserted straight through SQLite's C API
// in one transaction with prepared statements, into a fresh database of the
// same schema; the store should stay within 3x of it.

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "measureagainst.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/basedoc.h"
#include "project/databaseopening.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/schema.h"
#include "project/sector.h"
#include "project/substancegroup.h"
#include "project/version.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kSamplePoints = 4000;
constexpr int kSubstances = 5;
constexpr int kEmissionRows = kSamplePoints * kSubstances;

// A fresh database with the schema and one root version, removed with its
// folder at the end.
class FreshDatabase
{
public:
  FreshDatabase() : m_Path(m_Folder / "project.db")
  {
    odbc::Connection creator;
    creator.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Path));
    CreateProjectSchema(creator);
    creator.Execute(R"(INSERT INTO "VERSION" ("ID", "PARENT_ID", "NAME") VALUES (1, 0, 'Root'))");
  }
  const std::string& Path() const { return m_Path; }

private:
  TempFolder m_Folder;
  std::string m_Path;
};

std::unique_ptr<QuaskoBaseDoc> OpenAndLoad(const std::string& path)
{
  auto doc = std::make_unique<QuaskoBaseDoc>();
  doc->databasePath = path;
  if (!doc->OpenDatabase() || doc->GetVersions().empty())
    throw std::runtime_error("the database does not open");
  QuaskoVersion* version = doc->GetVersions().front();
  doc->SetCurrentVersion(version);
  if (!doc->LoadVersion(version, false))
    throw std::runtime_error("the version does not load");
  return doc;
}

void FillProject(QuaskoBaseDoc& doc)
{
  QuaskoSubstanceGroup* group = doc.AddSubstanceGroup("Metals");
  std::vector<QuaskoSubstance*> substances;
  for (int s = 0; s < kSubstances; ++s)
    substances.push_back(doc.AddSubstance(group, "S" + std::to_string(s), "", ""));
  QuaskoSector* sector = doc.AddSector("Industry", &doc.GetRootSector());
  QuaskoSector* sub = doc.AddSector("Plants", sector);
  QuaskoPointSource* source = doc.AddPointSource("Discharges", sub);
  for (int p = 0; p < kSamplePoints; ++p)
  {
    QuaskoSamplePoint* point = doc.AddSamplePoint(p + 1, source);
    point->SetLocation(1000 + p, 2000 + p);
    point->SetFacility("Facility " + std::to_string(p));
    for (QuaskoSubstance* substance : substances)
      point->SetPointEmission(QuaskoPointEmission(false, "bench", 0.5 * p), substance);
  }
}

// The same sample-point and emission rows through SQLite's own interface,
// in one transaction with prepared statements.
void InsertRows(sqlite3* db)
{
  const auto check = [](int code, int wanted) {
    if (code != wanted)
      std::abort();
  };
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* points = nullptr;
  sqlite3_stmt* emissions = nullptr;
  check(sqlite3_prepare_v2(db,
                           R"(INSERT INTO "SAMPLEPOINT" ("ID", "VERSION", "PARENT_ID", "NUMBER", "X", "Y", "FACILITY",
                          "X_OUT", "Y_OUT", "DISCHARGETYPE", "IS_EPRTR") VALUES (?, 1, 1, ?, ?, ?, ?, 0, 0, 0, 0))",
                           -1, &points, nullptr),
        SQLITE_OK);
  check(sqlite3_prepare_v2(db,
                           R"(INSERT INTO "SAMPLEPOINTxSUBSTANCE" ("SAMPLEPOINT_ID", "SUBSTANCE_ID", "VERSION",
                          "MEASUREMENT", "EXCEEDS_EPRTR", "REPORTER") VALUES (?, ?, 1, ?, 0, 'bench'))",
                           -1, &emissions, nullptr),
        SQLITE_OK);
  for (int p = 0; p < kSamplePoints; ++p)
  {
    const std::string facility = "Facility " + std::to_string(p);
    sqlite3_bind_int(points, 1, p + 1);
    sqlite3_bind_int(points, 2, p + 1);
    sqlite3_bind_int(points, 3, 1000 + p);
    sqlite3_bind_int(points, 4, 2000 + p);
    sqlite3_bind_text(points, 5, facility.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(points), SQLITE_DONE);
    sqlite3_reset(points);
    for (int s = 0; s < kSubstances; ++s)
    {
      sqlite3_bind_int(emissions, 1, p + 1);
      sqlite3_bind_int(emissions, 2, s + 1);
      sqlite3_bind_double(emissions, 3, 0.5 * p);
      check(sqlite3_step(emissions), SQLITE_DONE);
      sqlite3_reset(emissions);
    }
  }
  sqlite3_finalize(points);
  sqlite3_finalize(emissions);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

// What one round of the store and its reference start from, made untimed:
// a project filled in memory over a fresh database, and a second fresh
// database open in SQLite.
struct StoreRound
{
  StoreRound() : doc(OpenAndLoad(docDatabase.Path()))
  {
    FillProject(*doc);
    if (sqlite3_open(rawDatabase.Path().c_str(), &raw) != SQLITE_OK)
      std::abort();
  }
  ~StoreRound() { sqlite3_close(raw); }
  StoreRound(const StoreRound&) = delete;
  StoreRound& operator=(const StoreRound&) = delete;

  FreshDatabase docDatabase;
  std::unique_ptr<QuaskoBaseDoc> doc;
  FreshDatabase rawDatabase;
  sqlite3* raw = nullptr;
};

void BM_StoreVersion(benchmark::State& state)
{
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  auto round = std::make_unique<StoreRound>();
  bench::MeasureAgainst(
    state,
    [&] {
      if (!round->doc->StoreAll())
        std::abort();
    },
    [&] { InsertRows(round->raw); },
    [&] {
      round.reset();
      round = std::make_unique<StoreRound>();
    });
  state.counters["emission rows/s"] =
    benchmark::Counter(double(kEmissionRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StoreVersion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadVersion(benchmark::State& state)
{
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  FreshDatabase database;
  {
    auto doc = OpenAndLoad(database.Path());
    FillProject(*doc);
    doc->StoreAll();
  }
  for (auto _ : state)
  {
    auto doc = OpenAndLoad(database.Path());
    benchmark::DoNotOptimize(doc.get());
  }
  state.counters["emission rows/s"] =
    benchmark::Counter(double(kEmissionRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadVersion)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
