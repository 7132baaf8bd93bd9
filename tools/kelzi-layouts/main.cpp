// kelzi-layouts: prints, as a Markdown table, which raster layouts each
// compression ID encodes and decodes, from the library's own answers: every
// colour layout and component type of kelzi.h is encoded into and decoded
// from a frame of every compression ID. With --readme FILE it writes the
// table into FILE between its two marker lines instead; with --check FILE it
// tells whether FILE holds that table there.
#include <kelzi.h>

#include <charconv>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layout_table.h"

using namespace layouts;

namespace {

// The newline is part of the marker, so the table begins at the first byte of the next line. A
// marker line that ends in a carriage return or has text after it is not found.
constexpr const char* kBeginMarker = "<!-- kelzi-layouts: begin -->\n";
constexpr const char* kEndMarker = "<!-- kelzi-layouts: end -->\n";

// An empty path means that the option was not given. When both are set, main checks the file and
// writes nothing.
struct Options {
  uint32_t width = 2048, height = 1080;
  std::string readme;  // the file to write the table into
  std::string check;   // the file whose table to compare
};

// An empty message stands for a request for help: main then prints the usage to standard output
// and returns 0 instead of 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// from_chars takes plain digits without sign or leading space and reports overflow through ec. The
// end check refuses trailing text: "1080x2", left over from "2048x1080x2", stops at the second x
// and is an error.
uint32_t parseDimension(const std::string& text, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw UsageError("--size needs WxH from 256x120 to 16384x16384, not '" + text + "'");
  }
  return value;
}

// Options are read from left to right, so a repeated one overrides the earlier value.
Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // This check comes before the branches because each of them reads argv[++i] without looking at
    // argc again.
    if ((arg == "--size" || arg == "--readme" || arg == "--check") && i + 1 >= argc) {
      throw UsageError(arg + " needs a value");
    }
    if (arg == "--size") {
      const std::string size = argv[++i];
      const size_t x = size.find('x');
      if (x == std::string::npos) throw UsageError("--size needs WxH, not '" + size + "'");
      o.width = parseDimension(size.substr(0, x), 256, 16384);
      o.height = parseDimension(size.substr(x + 1), 120, 16384);
    } else if (arg == "--readme") {
      o.readme = argv[++i];
    } else if (arg == "--check") {
      o.check = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      throw UsageError("");
    } else {
      throw UsageError("unknown option '" + arg + "'");
    }
  }
  return o;
}

// The marker lines in this text are a second copy of kBeginMarker and kEndMarker; change them
// together.
const char* kUsage =
    "Usage: kelzi-layouts [--size WxH] [--readme FILE | --check FILE]\n"
    "\n"
    "Encodes a black raster of every colour layout and component type of kelzi.h\n"
    "with every compression ID and decodes the frames into every layout, and prints\n"
    "a Markdown table of what encodes and decodes. The resolution-independent IDs\n"
    "are tried at --size (default 2048x1080), each with the bitDepth its row names\n"
    "(8-bit for 1272 to 1274). With --readme FILE the table replaces\n"
    "the lines between the marker lines\n"
    "  <!-- kelzi-layouts: begin -->\n"
    "  <!-- kelzi-layouts: end -->\n"
    "of FILE instead of going to standard output. With --check FILE it exits with\n"
    "status 1 when FILE does not hold the table there.\n";

// The forms that answered the same for every raster, and those answers.
struct Row {
  // These point into the vector of forms passed to tableText, which must stay unchanged while rows
  // exist.
  std::vector<const Form*> forms;
  std::vector<Answer> answers;
};

// Options shared by the whole row are written once at the end, as in "1272, 1273 8-bit 4:2:0";
// otherwise each ID carries its own, separated by semicolons. The row must hold at least one form,
// which tableText ensures by creating rows with one.
std::string rowLabel(const Row& row) {
  bool sameOptions = true;
  for (const Form* f : row.forms) sameOptions = sameOptions && f->options == row.forms.front()->options;
  std::string label;
  if (sameOptions) {
    for (const Form* f : row.forms) label += (label.empty() ? "" : ", ") + std::to_string(f->id);
    if (!row.forms.front()->options.empty()) label += " " + row.forms.front()->options;
    return label;
  }
  for (const Form* f : row.forms) {
    label += (label.empty() ? "" : "; ") + std::to_string(f->id) + (f->options.empty() ? "" : " " + f->options);
  }
  return label;
}

// The rasters of one answer: colour layouts with the same component types
// share a line, e.g. "`YCBYCR`, `CBYCRY`: `8BIT`, `10IN16`".
std::string cellText(const Row& row, const std::vector<Raster>& rasters, Answer wanted,
                     const std::map<uint32_t, int>& modelsSeen) {
  struct Entry {
    std::string layouts, types;
  };
  std::vector<Entry> entries;
  // The loop has no step of its own: i jumps to the end of the run below. A run contains at least
  // its first raster, so the loop moves on each time.
  for (size_t i = 0; i < rasters.size();) {
    // rasters come in runs of one colour layout and model, one per component type.
    const Raster& first = rasters[i];
    std::string types;
    size_t j = i;
    for (; j < rasters.size() && rasters[j].colourLayout == first.colourLayout &&
           rasters[j].rasterColourModel == first.rasterColourModel;
         ++j) {
      if (row.answers[j] != wanted) continue;
      types += (types.empty() ? "`" : ", `") + componentTypeName(rasters[j].componentType) + "`";
    }
    i = j;
    if (types.empty()) continue;
    std::string layout = "`" + colourLayoutName(first.colourLayout) + "`";
    // The value is a bit set, not a count: 1 for YCbCr, 2 for RGB, 3 for both. Only with both
    // would the layout name alone be ambiguous.
    if (modelsSeen.at(first.colourLayout) == 3) {
      layout += first.rasterColourModel == KEL_RASTER_RGB ? " (RGB raster)" : " (YCbCr raster)";
    }
    bool joined = false;
    // Runs are joined by comparing their finished type text. This relies on the component types
    // coming in the same order in each run, as a different order would give separate lines for
    // equal sets.
    for (Entry& e : entries) {
      if (e.types == types) {
        e.layouts += ", " + layout;
        joined = true;
        break;
      }
    }
    if (!joined) entries.push_back({layout, types});
  }
  std::string text;
  for (const Entry& e : entries) text += (text.empty() ? "" : "<br>") + e.layouts + ": " + e.types;
  return text;
}

// Works in three steps: forms with equal answers are merged into rows, the answers are scanned to
// see which columns and colour model notes are needed, and then the table is written. answers[f]
// belongs to forms[f], and its entries follow the order of rasters.
std::string tableText(const std::vector<Raster>& rasters, const std::vector<Form>& forms,
                      const std::vector<std::vector<Answer>>& answers) {
  std::vector<Row> rows;
  for (size_t f = 0; f < forms.size(); ++f) {
    bool joined = false;
    // A form joins the first row with identical answers, even if other forms lie between them, so
    // rows stand in the order of their first form.
    for (Row& row : rows) {
      if (row.answers == answers[f]) {
        row.forms.push_back(&forms[f]);
        joined = true;
        break;
      }
    }
    if (!joined) rows.push_back({{&forms[f]}, answers[f]});
  }
  // Layouts that some form takes with both raster colour models name the model.
  std::map<uint32_t, int> modelsSeen;
  bool encodeOnly = false, decodeOnly = false;
  for (size_t i = 0; i < rasters.size(); ++i) {
    // operator[] creates an entry even for a layout that every form refuses, so the at() in
    // cellText finds every layout of the list.
    int& seen = modelsSeen[rasters[i].colourLayout];
    for (const Row& row : rows) {
      if (row.answers[i] != Answer::Neither) seen |= rasters[i].rasterColourModel == KEL_RASTER_RGB ? 2 : 1;
      encodeOnly = encodeOnly || row.answers[i] == Answer::EncodeOnly;
      decodeOnly = decodeOnly || row.answers[i] == Answer::DecodeOnly;
    }
  }
  std::ostringstream out;
  // The two optional columns appear only if some row needs them. Header, separator and rows test
  // the same flags, which keeps the cell counts equal.
  out << "| compression ID | encodes and decodes |" << (decodeOnly ? " decodes only |" : "")
      << (encodeOnly ? " encodes only |" : "") << "\n";
  out << "|---|---|" << (decodeOnly ? "---|" : "") << (encodeOnly ? "---|" : "") << "\n";
  for (const Row& row : rows) {
    out << "| " << rowLabel(row) << " | " << cellText(row, rasters, Answer::Both, modelsSeen) << " |";
    if (decodeOnly) out << " " << cellText(row, rasters, Answer::DecodeOnly, modelsSeen) << " |";
    if (encodeOnly) out << " " << cellText(row, rasters, Answer::EncodeOnly, modelsSeen) << " |";
    out << "\n";
  }
  return out.str();
}

// A file's text and where its table lies between the two marker lines.
struct MarkedFile {
  std::string text;
  size_t from = 0, length = 0;
};

// Binary mode keeps line ends and offsets as they are in the file, so the text outside the table
// is written back unchanged.
MarkedFile readMarked(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  MarkedFile f{text.str()};
  const size_t begin = f.text.find(kBeginMarker);
  // The search for the end marker starts at the begin marker, so an earlier end marker is passed
  // over. A missing begin marker passes on npos, and one test covers both cases.
  const size_t end = begin == std::string::npos ? begin : f.text.find(kEndMarker, begin);
  if (end == std::string::npos) {
    throw std::runtime_error(path + " has no lines '" + std::string(kBeginMarker, std::strlen(kBeginMarker) - 1) +
                             "' and '" + std::string(kEndMarker, std::strlen(kEndMarker) - 1) + "'");
  }
  f.from = begin + std::strlen(kBeginMarker);
  f.length = end - f.from;
  return f;
}

// The whole file is read before it is opened for writing, as opening truncates it. A file without
// markers throws in readMarked and stays untouched. The markers lie outside the replaced range, so
// the next run finds them again.
void writeIntoFile(const std::string& path, const std::string& table) {
  MarkedFile f = readMarked(path);
  f.text.replace(f.from, f.length, table);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The explicit flush brings out write errors that the stream's destructor would swallow.
  if (!(out << f.text) || !out.flush()) throw std::runtime_error("cannot write " + path);
}

// Compares the bytes between the markers with the whole table; a difference in length counts as a
// mismatch too.
bool fileHolds(const std::string& path, const std::string& table) {
  const MarkedFile f = readMarked(path);
  if (f.text.compare(f.from, f.length, table) == 0) return true;
  std::cerr << "kelzi-layouts: the table in " << path << " is not what the library answers; "
            << "'kelzi-layouts --readme " << path << "' writes it\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = parseOptions(argc, argv);
    if (KEL_Initialize() != KEL_OK) throw std::runtime_error("the library does not initialise");
    const std::vector<Raster> rasters = allRasters();
    const std::vector<Form> forms = allForms(o.width, o.height);
    std::vector<std::vector<Answer>> answers;
    bool failed = false;
    for (const Form& form : forms) {
      // A failing frame call does not end the run: the remaining forms are probed and the table is
      // still printed, written or checked, but the exit status becomes 1.
      answers.push_back(probeForm(form, rasters));
      for (size_t i = 0; i < rasters.size(); ++i) {
        if (answers.back()[i] != Answer::Fails) continue;
        failed = true;
        std::cerr << "kelzi-layouts: ID " << form.id << (form.options.empty() ? "" : " " + form.options) << ", "
                  << colourLayoutName(rasters[i].colourLayout) << " " << componentTypeName(rasters[i].componentType)
                  << ": a handle takes the raster, but a frame fails\n";
      }
    }
    const std::string table = tableText(rasters, forms, answers);
    if (!o.check.empty()) {
      // fileHolds stands first so that it runs, and prints its message, even when a frame has
      // already failed.
      failed = !fileHolds(o.check, table) || failed;
    } else if (!o.readme.empty()) {
      writeIntoFile(o.readme, table);
    } else {
      std::cout << table;
    }
    return failed ? 1 : 0;
  } catch (const UsageError& e) {
    // This handler must precede the one for std::exception, from which UsageError derives;
    // otherwise help and usage errors would end with status 1 and no usage text.
    if (*e.what() != '\0') std::cerr << "kelzi-layouts: " << e.what() << "\n\n";
    (*e.what() != '\0' ? std::cerr : std::cout) << kUsage;
    return *e.what() != '\0' ? 2 : 0;
  } catch (const std::exception& e) {
    std::cerr << "kelzi-layouts: " << e.what() << "\n";
    return 1;
  }
}
