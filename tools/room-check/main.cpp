// room-check: reads the #include lines of every source below src/, maps each file to
// its room (src/rooms.txt), prints the edges between rooms with their counts, and fails
// when an edge runs up a floor or between two rooms of one floor, or when the rooms
// form a circle. Usage: room-check SRC_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each scanned file is assigned to a room by its path, and each quoted include that resolves under
// SRC_DIR to another room becomes a counted edge. Floor violations are noted while files are read,
// but circles can be sought only once the edge map is complete. Findings collect in one list that
// decides the exit code: 0 when it is empty, 1 otherwise, 2 when the arguments or room list are
// unusable.
struct Room {
  std::string name;
  int floor;
};

std::vector<Room> readRooms(const fs::path& file) {
  std::vector<Room> rooms;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Room room;
    // The floor comes before the name, and a line that doesn't parse that way is dropped silently.
    // A file that can't be opened yields an empty list, which main turns into exit code 2.
    if (fields >> room.floor >> room.name) rooms.push_back(room);
  }
  // Longest prefix first, so raster/kernels wins over a shorter raster entry.
  std::sort(rooms.begin(), rooms.end(),
            [](const Room& a, const Room& b) { return a.name.size() > b.name.size(); });
  return rooms;
}

// The first match wins, so this relies on the order set by readRooms. The result points into the
// vector, which must outlive it unchanged.
const Room* roomOf(const std::vector<Room>& rooms, const std::string& relative) {
  for (const Room& room : rooms) {
    // The added slash keeps a room "ab" from claiming "abc/x.h".
    if (relative.compare(0, room.name.size() + 1, room.name + "/") == 0) return &room;
  }
  return nullptr;
}

// The quoted target of an `#include "..."` line, or empty.
std::string quotedInclude(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  const size_t open = line.find_first_not_of(" \t", at + 7);
  if (open == std::string::npos || line[open] != '"') return {};
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return {};
  // For #include "a/b.h" the quotes sit at 9 and 15, so 5 characters are taken from position 10.
  return line.substr(open + 1, close - open - 1);
}

bool reaches(const std::map<std::string, std::set<std::string>>& graph, const std::string& from,
             const std::string& to, std::set<std::string>& seen) {
  if (from == to) return true;
  // A room already in seen has been explored in this search, so stopping here keeps a circle from
  // recursing forever. Callers need a fresh set for each query.
  if (!seen.insert(from).second) return false;
  auto it = graph.find(from);
  if (it == graph.end()) return false;
  for (const std::string& next : it->second) {
    if (reaches(graph, next, to, seen)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: room-check SRC_DIR\n");
    return 2;
  }
  const fs::path src = argv[1];
  const std::vector<Room> rooms = readRooms(src / "rooms.txt");
  if (rooms.empty()) {
    std::fprintf(stderr, "room-check: no rooms in %s\n", (src / "rooms.txt").c_str());
    return 2;
  }

  std::map<std::pair<std::string, std::string>, int> edges;
  std::vector<std::string> problems;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    const Room* from = roomOf(rooms, relative);
    if (from == nullptr) {
      problems.push_back(relative + " lies in no room");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string target = quotedInclude(line);
      if (target.empty()) continue;
      if (!fs::exists(src / target)) continue;  // the public header or a generated one
      const Room* to = roomOf(rooms, target);
      // Both pointers come from the same vector, so equal addresses mean the same room.
      if (to == nullptr || to == from) continue;
      ++edges[{from->name, to->name}];
      // Only a strictly lower floor is allowed: floor 2 may include floor 1, but not 2 or 3.
      if (to->floor >= from->floor) {
        problems.push_back(relative + " (" + from->name + ", floor " + std::to_string(from->floor) +
                           ") includes " + target + " (" + to->name + ", floor " +
                           std::to_string(to->floor) + ")");
      }
    }
  }

  std::map<std::string, std::set<std::string>> graph;
  for (const auto& [edge, count] : edges) {
    std::printf("%-18s -> %-18s %d\n", edge.first.c_str(), edge.second.c_str(), count);
    graph[edge.first].insert(edge.second);
  }
  for (const auto& [edge, count] : edges) {
    std::set<std::string> seen;
    // An edge from A to B closes a circle when B leads back to A, so a two-room circle is reported
    // twice, once per edge.
    if (reaches(graph, edge.second, edge.first, seen)) {
      problems.push_back("circle through " + edge.first + " and " + edge.second);
    }
  }
  for (const std::string& problem : problems) std::fprintf(stderr, "room-check: %s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}
