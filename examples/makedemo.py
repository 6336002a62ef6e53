#!/usr/bin/env python3
"""Makes the demo project in examples/demo from real open geodata.

The source data are the Luxembourg cantons (polygons with their area and
population) and the elevation raster that Debian ships in its package
r-cran-terra (folder ex/ of the R package terra, GPL-3+). The package is
fetched with `apt-get download` and unpacked with `dpkg-deb -x`; R is not
needed. GDAL's command-line tools (gdal-bin) reproject the data to the
Luxembourg grid LUREF (EPSG:2169) and rasterize it on the study area; the
rest of the project (region tables, explanatory-variable tables, the model
input grids, the sewer networks, the treatment-plant tables, the project
database and the settings file) is derived here from those data.

Usage: makedemo.py [--force] [--out FOLDER] [--reference FOLDER]

The project is made once: a stamp in the project folder holds a digest of
this script, of the database schema and of the source package, and a later
call with the same digest does nothing. The project is built in a temporary
folder beside the target and moved into place at the end, under a lock, so
an interrupted or concurrent run never leaves half a project behind.

It is made as a reference (examples/.cache/demo), which the tests copy and
the program never opens, and copied from there to examples/demo, the
project scripts/run.sh opens. Edits saved into examples/demo thus stay
there and reach no test; examples/demo is replaced only when it is missing
or was made by another digest.

Nothing here needs the network once the package file lies in the cache
folder (examples/.cache) or in apt's archive folder. When the package can be
had from nowhere, the script says so and exits with status 2.
"""

import argparse
import csv
import fcntl
import glob
import hashlib
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCHEMA = os.path.join(ROOT, "project", "schema.sql")
CACHE = os.path.join(HERE, ".cache")
PACKAGE = "r-cran-terra"

# The study area: LUREF metres, 500 m cells, covering the whole country.
XLL, YLL, CELL = 48000, 56000, 500
COLUMNS, ROWS = 120, 168
NODATA = -9999

SETTINGS_NAME = "demo.ini"
DATABASE_NAME = "demo.db"
# The gross-emission twin: a copy of the database opened as a project of the
# second kind, which reads an emission factor as the source's whole emission
# (examples/README.md says how its numbers differ), with its own results
# beside the water model's, sharing the maps.
GROSS_SETTINGS_NAME = "demo-gross.ini"
GROSS_DATABASE_NAME = "demo-gross.db"


class DemoError(Exception):
    pass


# ---- the source package ------------------------------------------------------


def run(command, cwd=None):
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise DemoError("command failed: " + " ".join(command) + "\n" + result.stdout)
    return result.stdout


def find_package():
    """The path of the r-cran-terra package file, downloading it when needed."""
    given = os.environ.get("TULMOR_DEMO_DEB")
    if given:
        if not os.path.isfile(given):
            raise DemoError("TULMOR_DEMO_DEB names no file: " + given)
        return given
    for folder in (CACHE, "/var/cache/apt/archives"):
        found = sorted(glob.glob(os.path.join(folder, PACKAGE + "_*.deb")))
        if found:
            return found[-1]
    os.makedirs(CACHE, exist_ok=True)
    attempts = [["apt-get", "download", PACKAGE]]
    if os.geteuid() == 0:
        # A machine whose package lists were never fetched knows no candidate.
        attempts.append(["sh", "-c", "apt-get update -qq && apt-get download " + PACKAGE])
    log = ""
    for command in attempts:
        result = subprocess.run(command, cwd=CACHE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        log += result.stdout
        found = sorted(glob.glob(os.path.join(CACHE, PACKAGE + "_*.deb")))
        if result.returncode == 0 and found:
            return found[-1]
    raise DemoError(
        "The demo project is made from the Debian package " + PACKAGE + ", which could not be downloaded.\n"
        "Fetch it on a machine with access to Debian's archive (apt-get download " + PACKAGE + ") and put the\n"
        ".deb file into " + CACHE + " (or name it in TULMOR_DEMO_DEB), then run this script again.\n\n"
        "apt-get said:\n" + log)


def unpack_sources(package, work):
    """Unpacks the package and answers the folder that holds lux.shp and elev.tif."""
    target = os.path.join(work, "package")
    run(["dpkg-deb", "-x", package, target])
    found = glob.glob(os.path.join(target, "usr", "lib", "R", "site-library", "terra", "ex"))
    if not found or not os.path.isfile(os.path.join(found[0], "lux.shp")):
        raise DemoError("the package " + package + " holds no terra/ex/lux.shp")
    copyright_file = os.path.join(target, "usr", "share", "doc", PACKAGE, "copyright")
    return found[0], copyright_file


# ---- grids -------------------------------------------------------------------


def read_ascii_grid(path):
    """An ArcInfo ASCII grid as a list of rows; nodata cells are None."""
    with open(path) as f:
        tokens = f.read().split()
    header = {}
    position = 0
    while not _is_number(tokens[position]):
        header[tokens[position].lower()] = tokens[position + 1]
        position += 2
    columns, rows = int(header["ncols"]), int(header["nrows"])
    nodata = header.get("nodata_value")
    cells = tokens[position:position + rows * columns]
    grid = []
    for r in range(rows):
        row = cells[r * columns:(r + 1) * columns]
        grid.append([None if (nodata is not None and float(t) == float(nodata)) else float(t) for t in row])
    return grid


def _is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def write_ascii_grid(path, grid, integer):
    lines = [
        "ncols %d" % COLUMNS,
        "nrows %d" % ROWS,
        "xllcorner %d" % XLL,
        "yllcorner %d" % YLL,
        "cellsize %d" % CELL,
        "NODATA_value %d" % NODATA,
    ]
    for row in grid:
        if integer:
            lines.append(" ".join(str(NODATA if v is None else int(v)) for v in row))
        else:
            lines.append(" ".join(str(NODATA) if v is None else "%.6g" % v for v in row))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def new_grid(value=None):
    return [[value] * COLUMNS for _ in range(ROWS)]


def cell_centre(row, column):
    return XLL + (column + 0.5) * CELL, YLL + (ROWS - 1 - row + 0.5) * CELL


def cell_of(x, y):
    return ROWS - 1 - int((y - YLL) // CELL), int((x - XLL) // CELL)


# ---- the geodata on the study area ----------------------------------------------


def prepare_maps(source, work, maps):
    """Reprojects the cantons and the elevation and rasterizes them on the study area."""
    extent = [str(XLL), str(YLL), str(XLL + COLUMNS * CELL), str(YLL + ROWS * CELL)]
    cantons = os.path.join(work, "cantons.shp")
    run(["ogr2ogr", "-t_srs", "EPSG:2169", cantons, os.path.join(source, "lux.shp")])
    # The canton borders as lines: the project's overlay map.
    run(["ogr2ogr", "-nlt", "MULTILINESTRING", "-select", "NAME_2", os.path.join(maps, "borders.shp"), cantons])

    grids = {}
    for name, field in (("cantons", "ID_2"), ("districts", "ID_1")):
        tif = os.path.join(work, name + ".tif")
        run(["gdal_rasterize", "-q", "-a", field, "-te"] + extent + ["-tr", str(CELL), str(CELL), "-ot", "Int32",
             "-a_nodata", str(NODATA), "-init", str(NODATA), cantons, tif])
        asc = os.path.join(work, name + ".asc")
        run(["gdal_translate", "-q", "-of", "AAIGrid", tif, asc])
        grids[name] = read_ascii_grid(asc)

    elevation_tif = os.path.join(work, "elevation.tif")
    run(["gdalwarp", "-q", "-t_srs", "EPSG:2169", "-te"] + extent + ["-tr", str(CELL), str(CELL), "-r", "bilinear",
         "-ot", "Float32", "-dstnodata", str(NODATA), os.path.join(source, "elev.tif"), elevation_tif])
    elevation_asc = os.path.join(work, "elevation.asc")
    run(["gdal_translate", "-q", "-of", "AAIGrid", elevation_tif, elevation_asc])
    grids["elevation"] = read_ascii_grid(elevation_asc)

    # The attributes of the cantons, in the order of their ids.
    table = os.path.join(work, "cantons.csv")
    run(["ogr2ogr", "-f", "CSV", table, cantons, "-select", "ID_1,NAME_1,ID_2,NAME_2,AREA,POP"])
    with open(table, newline="") as f:
        rows = list(csv.DictReader(f))
    cantons_table = sorted(
        ({"id": int(float(r["ID_2"])), "name": r["NAME_2"], "district": int(float(r["ID_1"])),
          "district_name": r["NAME_1"], "area": float(r["AREA"]), "population": int(r["POP"])} for r in rows),
        key=lambda c: c["id"])
    return grids, cantons_table


def to_world(longitude, latitude):
    """LUREF metres of a WGS 84 position, rounded to whole metres."""
    result = subprocess.run(["gdaltransform", "-s_srs", "EPSG:4326", "-t_srs", "EPSG:2169", "-output_xy"],
                            input="%.6f %.6f\n" % (longitude, latitude), stdout=subprocess.PIPE, text=True)
    parts = result.stdout.split()
    if result.returncode != 0 or len(parts) < 2:
        raise DemoError("gdaltransform could not transform %f %f" % (longitude, latitude))
    return round(float(parts[0])), round(float(parts[1]))


# ---- what the project derives from the geodata -----------------------------------

# Plants and the cantons whose sewers they serve. The northern cantons Clervaux
# (1), Vianden (4) and Wiltz (5) first meet in one collector junction.
PLANTS = [
    (1, "WWTP Luxembourg", [10, 8, 11]),
    (2, "WWTP Esch-sur-Alzette", [9]),
    (3, "WWTP Diekirch", ["north", 2, 3]),
    (4, "WWTP Echternach", [6, 12, 7]),
]
NORTH_COLLECTOR = [1, 4, 5]
# Overflows whose own line sets their overflow percentage; the others take
# the project's default.
OVERFLOW_PERCENTAGES = {9: 3.5, 10: 3.0, 2: 1.5}
# Cantons with a separate rain-water sewer in their upper half.
RAIN_CANTONS = [10, 9]
# Cantons with gully holes in the streets.
GULLY_CANTONS = [10, 9]

SUBSTANCES = [
    # id, group, symbol, name, unit, external id, CAS number
    (1, 1, "Ntot", "Nitrogen, total", "kg", 1, ""),
    (2, 1, "Ptot", "Phosphorus, total", "kg", 2, ""),
    (3, 2, "Cu", "Copper", "kg", 3, "7440-50-8"),
    (4, 2, "Zn", "Zinc", "kg", 4, "7440-66-6"),
]

# Facilities with a measured discharge: name, point source, number, WGS 84
# position, discharge type (1: into the sewer or drain, 0: straight into the
# water), measurements per substance id (kg per year).
SAMPLE_POINTS = [
    (1, 1, 1, "Metal works Esch-sur-Alzette", (5.9806, 49.4958), 1, {3: 120.0, 4: 450.0}),
    (2, 1, 2, "Metal works Differdange", (5.8914, 49.5242), 0, {3: 60.0, 4: 210.0}),
    (3, 2, 1, "Dairy Ettelbruck", (6.1042, 49.8475), 1, {1: 5200.0, 2: 640.0}),
]


class Canton:
    def __init__(self, record):
        self.__dict__.update(record)
        self.cells = []

    def lowest_cells(self, elevation, count):
        """The count lowest cells with an elevation, lowest first, ties in row-major order."""
        known = [(elevation[r][c], r, c) for r, c in self.cells if elevation[r][c] is not None]
        return [(r, c) for _, r, c in sorted(known)[:count]]

    def central_cell(self):
        mean_row = sum(r for r, _ in self.cells) / len(self.cells)
        mean_column = sum(c for _, c in self.cells) / len(self.cells)
        return min(self.cells, key=lambda rc: ((rc[0] - mean_row) ** 2 + (rc[1] - mean_column) ** 2, rc))

    def median_elevation(self, elevation):
        values = sorted(elevation[r][c] for r, c in self.cells if elevation[r][c] is not None)
        return values[len(values) // 2]


def build_cantons(grids, table):
    cantons = {record["id"]: Canton(record) for record in table}
    region = grids["cantons"]
    for r in range(ROWS):
        for c in range(COLUMNS):
            if region[r][c] is not None:
                cantons[int(region[r][c])].cells.append((r, c))
    for canton in cantons.values():
        if not canton.cells:
            raise DemoError("canton %s has no cell on the study area" % canton.name)
    return cantons


def land_elevation(grids):
    """The elevation on the cells of the cantons only."""
    region, source = grids["cantons"], grids["elevation"]
    return [[source[r][c] if region[r][c] is not None else None for c in range(COLUMNS)] for r in range(ROWS)]


def write_csv(path, header, rows, types=None):
    with open(path, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(header)
        writer.writerows(rows)
    if types:
        # GDAL's CSV driver reads the column types from this sidecar file.
        with open(os.path.splitext(path)[0] + ".csvt", "w", newline="\n") as f:
            f.write(",".join('"%s"' % t for t in types) + "\n")


def write_region_tables(maps, cantons):
    write_csv(os.path.join(maps, "cantons.csv"), ["ID", "NAME", "DISTRICT", "AREA", "POP"],
              [[c.id, c.name, c.district, "%g" % c.area, c.population] for c in cantons.values()],
              ["Integer", "String", "Integer", "Real", "Integer"])
    districts = {}
    for c in cantons.values():
        entry = districts.setdefault(c.district, [c.district_name, 0.0, 0])
        entry[1] += c.area
        entry[2] += c.population
    write_csv(os.path.join(maps, "districts.csv"), ["ID", "NAME", "AREA", "POP"],
              [[i, name, "%g" % area, population] for i, (name, area, population) in sorted(districts.items())],
              ["Integer", "String", "Real", "Integer"])


def network_line(node_id, letter, second_id, cell, upstream=(), downstream=(), outlets=(), percentage=None):
    x, y = cell_centre(*cell)
    columns = [str(node_id), letter, str(second_id), "%g" % x, "%g" % y,
               ";".join(str(i) for i in upstream), ";".join(str(i) for i in downstream),
               ";".join("1" for _ in upstream)]
    outlet_text = ";".join("%g;%g" % cell_centre(*o) for o in outlets)
    if outlet_text or percentage is not None:
        columns.append(outlet_text)
    if percentage is not None:
        columns.append("%g" % percentage)
    return "\t".join(columns)


NETWORK_HEADER = [
    "// HydroId\ttype\tZVG_Id\tX\tY\tBovenId's\tBenedenId's\tbenPerBov's\tuitlaat\toverflow %",
    "// Types: O overflow, S junction, R treatment plant (ZVG_Id: the plant id), U and A outfall.",
]


def write_model_inputs(model, cantons, elevation):
    """Sewer masks and networks, connected fractions, runoff and rivers."""
    overflow_id = {c: 100 + c for c in cantons}
    north_id = 150
    plant_node = {plant: 200 + plant for plant, _, _ in PLANTS}

    def served(members):
        result = []
        for m in members:
            result.extend(NORTH_COLLECTOR if m == "north" else [m])
        return result

    # Waste water: every canton's cells drain into the canton's overflow,
    # which passes what does not overflow on to its plant.
    mask = new_grid()
    for canton in cantons.values():
        for r, c in canton.cells:
            mask[r][c] = overflow_id[canton.id]
    write_ascii_grid(os.path.join(model, "sewer_mask_waste.asc"), mask, integer=True)

    receiver = {}
    for plant, _, members in PLANTS:
        for m in members:
            receiver[north_id if m == "north" else overflow_id[m]] = plant_node[plant]
    for c in NORTH_COLLECTOR:
        receiver[overflow_id[c]] = north_id

    lines = ["// Waste-water sewer network of the demo project"] + NETWORK_HEADER
    for canton in cantons.values():
        lines.append(network_line(overflow_id[canton.id], "O", 0, canton.central_cell(),
                                  downstream=[receiver[overflow_id[canton.id]]],
                                  outlets=canton.lowest_cells(elevation, 1),
                                  percentage=OVERFLOW_PERCENTAGES.get(canton.id)))
    lines.append(network_line(north_id, "S", 0, cantons[NORTH_COLLECTOR[0]].central_cell(),
                              upstream=[overflow_id[c] for c in NORTH_COLLECTOR], downstream=[receiver[north_id]]))
    for plant, _, members in PLANTS:
        lowest = min((cell for c in served(members) for cell in cantons[c].lowest_cells(elevation, 1)),
                     key=lambda rc: (elevation[rc[0]][rc[1]], rc))
        upstream = [north_id if m == "north" else overflow_id[m] for m in members]
        lines.append(network_line(plant_node[plant], "R", plant, lowest, upstream=upstream))
    with open(os.path.join(model, "sewer_network_waste.txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

    # Connected to the waste-water sewer: more where more people live.
    density = {c.id: c.population / c.area for c in cantons.values()}
    densest = max(density.values())
    connected = new_grid()
    for canton in cantons.values():
        fraction = round(min(0.98, 0.55 + 0.45 * density[canton.id] / densest), 2)
        for r, c in canton.cells:
            connected[r][c] = fraction
    write_ascii_grid(os.path.join(model, "fraction_connected_waste.asc"), connected, integer=False)

    # Rain water: the upper half of two urban cantons has a separate sewer.
    rain_mask, rain_connected = new_grid(), new_grid()
    rain_lines = ["// Rain-water sewer network of the demo project"] + NETWORK_HEADER
    junction, outfall, direct = 301, 302, 311
    for canton_id, node in zip(RAIN_CANTONS, (junction, direct)):
        canton = cantons[canton_id]
        median = canton.median_elevation(elevation)
        for r, c in canton.cells:
            if elevation[r][c] is not None and elevation[r][c] > median:
                rain_mask[r][c] = node
                rain_connected[r][c] = 0.6
    luxembourg, esch = cantons[RAIN_CANTONS[0]], cantons[RAIN_CANTONS[1]]
    rain_lines.append(network_line(junction, "S", 0, luxembourg.central_cell(), downstream=[outfall]))
    rain_lines.append(network_line(outfall, "U", 0, luxembourg.central_cell(), upstream=[junction],
                                   outlets=luxembourg.lowest_cells(elevation, 1)))
    # An outfall without outlets discharges in its own cell.
    rain_lines.append(network_line(direct, "A", 0, esch.lowest_cells(elevation, 1)[0]))
    write_ascii_grid(os.path.join(model, "sewer_mask_rain.asc"), rain_mask, integer=True)
    write_ascii_grid(os.path.join(model, "fraction_connected_rain.asc"), rain_connected, integer=False)
    with open(os.path.join(model, "sewer_network_rain.txt"), "w", newline="\n") as f:
        f.write("\n".join(rain_lines) + "\n")

    # Runoff: steeper uplands shed more; each canton's runoff reaches the
    # river at its lowest cells (three river cells per canton).
    known = [v for row in elevation for v in row if v is not None]
    low, high = min(known), max(known)
    runoff, links, rivers, gullies = new_grid(), new_grid(), new_grid(), new_grid()
    for canton in cantons.values():
        for r, c in canton.cells:
            height = elevation[r][c]
            runoff[r][c] = round(0.1 + 0.3 * ((height if height is not None else low) - low) / (high - low), 3)
            links[r][c] = canton.id
            if canton.id in GULLY_CANTONS:
                gullies[r][c] = 0.25
        for r, c in canton.lowest_cells(elevation, 3):
            rivers[r][c] = canton.id
    write_ascii_grid(os.path.join(model, "runoff_coefficients.asc"), runoff, integer=False)
    write_ascii_grid(os.path.join(model, "river_link.asc"), links, integer=True)
    write_ascii_grid(os.path.join(model, "river_id.asc"), rivers, integer=True)
    write_ascii_grid(os.path.join(model, "gully_holes.asc"), gullies, integer=False)


def write_plant_tables(plants_folder):
    """The three plant tables of the current layout and an upgraded data table."""
    write_csv(os.path.join(plants_folder, "wwtp_default_efficiency.csv"),
              ["ROW", "SYMBOL", "EXTERNAL_ID", "EFFICIENCY"],
              [[1, "Ntot", 1, 75], [2, "Ptot", 2, 85], [3, "Cu", 3, 80], [4, "Zn", 4, 70]])
    write_csv(os.path.join(plants_folder, "wwtp_stormwater.csv"), ["ROW", "PLANT_ID", "PLANT_NAME", "UNTREATED"],
              [[i, plant, name, 2 + i] for i, (plant, name, _) in enumerate(PLANTS, 1)])

    # Efficiency and untreated percentages; an empty cell takes the default.
    # Influents of nitrogen in tonnes, the others in the substance's unit.
    data = {
        1: {"Ntot": (82, "", 1.9, "t"), "Ptot": (91, "", 210, ""), "Cu": ("", "", "", ""), "Zn": ("", 2.5, "", "")},
        2: {"Ntot": (78, "", 1.6, "t"), "Ptot": (88, "", 160, ""), "Cu": (83, "", 95, "kg"), "Zn": ("", "", "", "")},
        3: {"Ntot": (70, "", 0.7, "t"), "Ptot": ("", "", 85, ""), "Cu": ("", "", "", ""), "Zn": ("", "", "", "")},
        4: {"Ntot": (72, 6, 0.5, "t"), "Ptot": (80, "", 60, ""), "Cu": ("", "", "", ""), "Zn": (68, "", "", "")},
    }

    def rows(values):
        result = []
        for plant, name, _ in PLANTS:
            for substance in SUBSTANCES:
                efficiency, untreated, influent, unit = values[plant][substance[2]]
                result.append([len(result) + 1, plant, name, substance[2], substance[5], efficiency, untreated,
                               influent, unit])
        return result

    header = ["ROW", "PLANT_ID", "PLANT_NAME", "SYMBOL", "EXTERNAL_ID", "EFFICIENCY", "UNTREATED", "INFLUENT", "UNIT"]
    write_csv(os.path.join(plants_folder, "wwtp_data.csv"), header, rows(data))
    # The scenario version: every plant removes more nutrients.
    upgraded = {p: dict(v) for p, v in data.items()}
    for plant in upgraded:
        upgraded[plant]["Ntot"] = (88,) + upgraded[plant]["Ntot"][1:]
        upgraded[plant]["Ptot"] = (95,) + upgraded[plant]["Ptot"][1:]
    write_csv(os.path.join(plants_folder, "wwtp_data_upgraded.csv"), header, rows(upgraded))


# ---- the project database -----------------------------------------------------------


GLOBAL_PARAMETERS = [
    ("LossSewageSystem", "4"),
    ("OverflowPercentage", "2"),
    ("LossPrivateDrain", "0"),
    ("SewerMaskWaste", "model\\sewer_mask_waste.asc"),
    ("SewerNetworkWaste", "model\\sewer_network_waste.txt"),
    ("FractionConnectedWaste", "model\\fraction_connected_waste.asc"),
    ("SewerMaskRain", "model\\sewer_mask_rain.asc"),
    ("SewerNetworkRain", "model\\sewer_network_rain.txt"),
    ("FractionConnectedRain", "model\\fraction_connected_rain.asc"),
    ("GullyHoles", "model\\gully_holes.asc"),
    ("RunoffCoefficients", "model\\runoff_coefficients.asc"),
    ("RunoffRiverId", "model\\river_id.asc"),
    ("RunoffRiverLink", "model\\river_link.asc"),
    ("WWTPDefaultEfficiency", "plants\\wwtp_default_efficiency.csv"),
    ("WWTPDefaultStormwater", "plants\\wwtp_stormwater.csv"),
    ("WWTPData", "plants\\wwtp_data.csv"),
]

BASE_VERSION, SCENARIO_VERSION = 1, 2
BASE_VERSION_NAME = "Inventory 2021"


def write_database(path, sample_points):
    with open(SCHEMA) as f:
        schema = f.read()
    db = sqlite3.connect(path)
    db.executescript(schema)
    v = BASE_VERSION
    db.executemany('INSERT INTO "VERSION" VALUES (?, ?, ?, ?, ?, ?, ?)', [
        (BASE_VERSION, 0, BASE_VERSION_NAME, "2021-06-15 00:00:00", 0,
         "Emissions to surface water of Luxembourg",
         "Cantons, population and elevation from the Debian package r-cran-terra."),
        (SCENARIO_VERSION, BASE_VERSION, "Scenario plant upgrade", "2021-06-16 00:00:00", 0,
         "All treatment plants remove more nitrogen and phosphorus", ""),
    ])
    db.executemany('INSERT INTO "UNIT_TABLE" VALUES (?, ?, ?, ?)', [
        (1, "mg", "milligram", 0.001), (2, "g", "gram", 1.0), (3, "kg", "kilogram", 1000.0),
        (4, "t", "tonne", 1000000.0)])
    db.executemany('INSERT INTO "SUBSTANCEGROUP" VALUES (?, ?, 0, ?, ?)',
                   [(1, v, "Nutrients", 1), (2, v, "Heavy metals", 1)])
    db.executemany('INSERT INTO "SUBSTANCE" VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
                   [(i, v, group, symbol, name, unit, external, cas, 0, 0, 1)
                    for i, group, symbol, name, unit, external, cas in SUBSTANCES])
    db.executemany('INSERT INTO "SECTOR" VALUES (?, ?, 0, ?, ?, ?, ?)', [
        (1, v, 0, "Households", 1, "Waste water of the inhabitants"),
        (2, v, 0, "Agriculture", 1, ""),
        (3, v, 2, "Arable land", 2, "Fertiliser on arable land"),
        (4, v, 0, "Atmosphere", 1, "Deposition from the air"),
        (5, v, 0, "Industry", 1, "Measured discharges"),
    ])
    db.executemany('INSERT INTO "EEV" VALUES (?, ?, 0, ?, 2, ?, ?, ?)', [
        (1, v, "Inhabitants", "inh", "Areal weighted distribution", "Canton population spread over its cells"),
        (2, v, "Land area", "km2", "Areal weighted distribution", "Canton area spread over its cells"),
        (3, v, "Land elevation", "m", "Read raster", "Elevation above sea level"),
    ])
    db.executemany('INSERT INTO "EEV_PARAMETERS" VALUES (?, ?, ?, ?, 0, ?)', [
        (1, "Areal weighted distribution", "ZonePath", v, "maps\\cantons.asc"),
        (1, "Areal weighted distribution", "VariablePath", v, "maps\\cantons.csv"),
        (1, "Areal weighted distribution", "ZoneIdField", v, "ID"),
        (1, "Areal weighted distribution", "ZoneValueField", v, "POP"),
        (2, "Areal weighted distribution", "ZonePath", v, "maps\\cantons.asc"),
        (2, "Areal weighted distribution", "VariablePath", v, "maps\\cantons.csv"),
        (2, "Areal weighted distribution", "ZoneIdField", v, "ID"),
        (2, "Areal weighted distribution", "ZoneValueField", v, "AREA"),
        (3, "Read raster", "FilePath", v, "maps\\elevation.asc"),
    ])
    # %WATER, %SURFACE, %DRAIN, %RAIN, %IWWT
    db.executemany('INSERT INTO "SOURCE" VALUES (?, ?, 0, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?)', [
        (1, v, 1, "Domestic waste water", 1, 0, 0, 100, 0, 30, "Per inhabitant"),
        (2, v, 3, "Fertiliser leaching", 2, 0, 35, 0, 0, 0, "Per km2 of land"),
        (3, v, 4, "Deposition", 3, 3, 87, 10, 100, 0, "Rises with elevation, as rainfall does"),
    ])
    # EF_1D (kg per unit of the variable and year), IWWT efficiency and rain
    # sensitivity in percent.
    factors = {
        1: {1: 4.4, 2: 0.6, 3: 0.004, 4: 0.012},
        2: {1: 2500.0, 2: 120.0},
        3: {1: 1.5, 3: 0.002, 4: 0.008},
    }
    db.executemany('INSERT INTO "SOURCExSUBSTANCE" VALUES (?, ?, ?, 0, ?, NULL, ?, 100, NULL)',
                   [(source, substance, v, factor, 50 if source == 1 else 0)
                    for source, row in factors.items() for substance, factor in row.items()])
    db.executemany('INSERT INTO "POINTSOURCE" VALUES (?, ?, 0, 5, ?, ?)', [
        (1, v, "Metal works", "Two outlets of the steel industry"),
        (2, v, "Dairy", ""),
    ])
    db.executemany('INSERT INTO "SAMPLEPOINT" VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)', [
        (i, v, parent, number, x, y, facility, x, y, discharge, 1 if parent == 1 else 0)
        for i, parent, number, facility, (x, y), discharge, _ in sample_points])
    db.executemany('INSERT INTO "SAMPLEPOINTxSUBSTANCE" VALUES (?, ?, ?, 0, ?, 0, ?)',
                   [(i, substance, v, amount, "demo")
                    for i, _, _, _, _, _, amounts in sample_points for substance, amount in amounts.items()])
    db.executemany('INSERT INTO "GLOBAL_PARAMETERS" VALUES (?, ?, 0, ?)',
                   [(name, v, value) for name, value in GLOBAL_PARAMETERS])
    db.execute('INSERT INTO "GLOBAL_PARAMETERS" VALUES (?, ?, 0, ?)',
               ("WWTPData", SCENARIO_VERSION, "plants\\wwtp_data_upgraded.csv"))
    db.commit()
    db.close()


# ---- the settings file ---------------------------------------------------------------


def write_settings(path, major="Quasko", minor=3, database=DATABASE_NAME, emissions="Emissions"):
    """The water model's settings (layout 3), or with major "TulmorA" and
    minor 2 the gross-emission twin's, which has the same keys."""
    lines = [
        "[Quasko]", "", "; Version", "MajorVersion=" + major, "MinorVersion=%d" % minor,
        "", "; Extent", "Rows=%d" % ROWS, "Columns=%d" % COLUMNS, "Xll=%d" % XLL, "Yll=%d" % YLL,
        "CellSize=%d" % CELL,
        "", "; Database", "Database=" + database, "CurrentVersion=" + BASE_VERSION_NAME,
        "", "; Model output", "EmissionsDir=" + emissions,
        "", "; Areal subdivisions", "NumberOfRegionMaps=2",
        "RegionMapName0=Cantons", "RegionMapRaster0=maps\\cantons.asc", "RegionMapLegend0=maps\\cantons.csv",
        "RegionMapIdField0=ID", "RegionMapNameField0=NAME", "RegionMapLineStyle0=96 96 96 1 0",
        "RegionMapUsedAsOverlay0=0",
        "RegionMapName1=Districts", "RegionMapRaster1=maps\\districts.asc", "RegionMapLegend1=maps\\districts.csv",
        "RegionMapIdField1=ID", "RegionMapNameField1=NAME", "RegionMapLineStyle1=0 0 160 2 0",
        "RegionMapUsedAsOverlay1=0",
        "", "", "; Overlays", "NumberOfOverlayMaps=1",
        "OverlayMapName0=Canton borders", "OverlayMapShape0=maps\\borders.shp",
        "OverlayMapLineStyle0=64 64 64 1 0", "OverlayMapUsedAsOverlay0=1",
        "",
        "LegendsDir=Legends", "PalettesDir=Palettes",
    ]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---- making the project ------------------------------------------------------------------


def source_digest():
    """The digest of what the project is made by: this script and the schema."""
    h = hashlib.sha256()
    for path in (os.path.abspath(__file__), SCHEMA):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def make(out, package, stamp_text):
    parent = os.path.dirname(out)
    work = tempfile.mkdtemp(prefix=".demo-work-", dir=parent)
    build = tempfile.mkdtemp(prefix=".demo-new-", dir=parent)
    try:
        source, copyright_file = unpack_sources(package, work)
        maps, model, plants = (os.path.join(build, f) for f in ("maps", "model", "plants"))
        for folder in (maps, model, plants, os.path.join(build, "Legends"), os.path.join(build, "Palettes")):
            os.makedirs(folder)
        grids, table = prepare_maps(source, work, maps)
        cantons = build_cantons(grids, table)
        elevation = land_elevation(grids)
        write_ascii_grid(os.path.join(maps, "cantons.asc"), grids["cantons"], integer=True)
        write_ascii_grid(os.path.join(maps, "districts.asc"), grids["districts"], integer=True)
        write_ascii_grid(os.path.join(maps, "elevation.asc"), elevation, integer=False)
        write_region_tables(maps, cantons)
        write_model_inputs(model, cantons, elevation)
        write_plant_tables(plants)

        sample_points = []
        for i, parent_id, number, facility, position, discharge, amounts in SAMPLE_POINTS:
            x, y = to_world(*position)
            r, c = cell_of(x, y)
            if not (0 <= r < ROWS and 0 <= c < COLUMNS) or grids["cantons"][r][c] is None:
                raise DemoError(facility + " lies outside the cantons")
            sample_points.append((i, parent_id, number, facility, (x, y), discharge, amounts))
        write_database(os.path.join(build, DATABASE_NAME), sample_points)
        write_settings(os.path.join(build, SETTINGS_NAME))
        shutil.copy(os.path.join(build, DATABASE_NAME), os.path.join(build, GROSS_DATABASE_NAME))
        write_settings(os.path.join(build, GROSS_SETTINGS_NAME), major="TulmorA", minor=2,
                       database=GROSS_DATABASE_NAME, emissions="EmissionsGross")
        if os.path.isfile(copyright_file):
            shutil.copy(copyright_file, os.path.join(build, "SOURCE-COPYRIGHT"))
        with open(os.path.join(build, ".stamp"), "w") as f:
            f.write(stamp_text + "\n")

        os.chmod(build, 0o755)
        if os.path.isdir(out):
            shutil.rmtree(out)
        os.rename(build, out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(build, ignore_errors=True)


def copy_project(reference, out):
    """Replaces out with a copy of the reference, moved into place whole."""
    parent = os.path.dirname(out)
    build = tempfile.mkdtemp(prefix=".demo-new-", dir=parent)
    try:
        copy = os.path.join(build, "demo")
        shutil.copytree(reference, copy)
        os.chmod(copy, 0o755)
        if os.path.isdir(out):
            shutil.rmtree(out)
        os.rename(copy, out)
    finally:
        shutil.rmtree(build, ignore_errors=True)


def is_current(out, digest):
    try:
        with open(os.path.join(out, ".stamp")) as f:
            made_by = f.read().split()
        return made_by[:1] == [digest] and all(
            os.path.isfile(os.path.join(out, name)) for name in (SETTINGS_NAME, GROSS_SETTINGS_NAME))
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--force", action="store_true", help="make the project again even when it is current")
    parser.add_argument("--out", default=os.path.join(HERE, "demo"), help="the project folder (examples/demo)")
    parser.add_argument("--reference", default=os.path.join(CACHE, "demo"),
                        help="the untouched project the tests copy (examples/.cache/demo)")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    reference = os.path.abspath(args.reference)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    os.makedirs(os.path.dirname(reference), exist_ok=True)

    with open(os.path.join(os.path.dirname(out), ".demo.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        digest = source_digest()
        if args.force or not is_current(reference, digest):
            try:
                package = find_package()
                make(reference, package, digest + " " + os.path.basename(package))
            except DemoError as error:
                print("makedemo: " + str(error), file=sys.stderr)
                return 2
        if args.force or not is_current(out, digest):
            copy_project(reference, out)
            print("makedemo: made the demo project in " + out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
