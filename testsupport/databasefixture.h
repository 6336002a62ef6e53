#pragma once
// A fresh project database per test, built from the schema in a temporary
// folder, with helpers to put rows in and read them back by plain SQL. The
// fixture's message service records every box.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/database.h"
#include "project/databaseopening.h"
#include "project/schema.h"
#include "testsupport/tempfolder.h"

class DatabaseFixture : public ::testing::Test
{
protected:
  // A test may call TearDown and SetUp again for a fresh database.
  void SetUp() override
  {
    m_Path = m_Folder / "project.db";
    std::filesystem::remove(m_Path);
    odbc::Connection creator;
    creator.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Path));
    CreateProjectSchema(creator);
    m_Database.Open(BuildConnectionString(QuaskoConnectionSettings(), m_Path));
  }

  void TearDown() override { m_Database.Close(); }

  // Runs statements written with '"' quotes (the script's own).
  void Sql(const std::string& statements)
  {
    for (const std::string& s : odbc::SplitSqlScript(statements))
      m_Database.Execute(s);
  }

  // The rows of a query, each as "a|b|c" (NULL as "-"), all columns read as
  // text.
  std::vector<std::string> Rows(const std::string& query)
  {
    odbc::Statement statement(m_Database);
    statement.Execute(query);
    std::vector<std::string> rows;
    while (statement.Fetch())
    {
      std::string row;
      for (size_t c = 0; c < statement.ColumnCount(); ++c)
        row += (c ? "|" : "") + (statement.Column(c).IsNull() ? std::string("-") : statement.Column(c).AsText());
      rows.push_back(row);
    }
    return rows;
  }

  TempFolder m_Folder;
  std::string m_Path;
  QuaskoDatabase m_Database;
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_MessageScope{m_Messages};
};
