// The manual page (doc/vizaraze-vizedo.1) against the command line's own help: every command
// and every option the help lists has an entry in the page, under its names and value name,
// that says what the help says.
#include "cli/grammar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

bool contains(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

std::vector<std::string> split(const std::string& text, const std::string& separators) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (separators.find(c) == std::string::npos) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::exchange(word, {}));
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// ---- the help, as the parser prints it ----

std::string help_of(std::vector<std::string> args) {
  args.insert(args.begin(), "vizaraze-vizedo");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const auto parsed = veltrane::cli::parse_command_line(static_cast<int>(argv.size()), argv.data());
  EXPECT_FALSE(parsed.has_value());
  return parsed ? std::string() : parsed.error().text;
}

// One line of a help's lists: "  -i,--input FILE REQUIRED    Encrypted file ...".
struct HelpItem {
  std::vector<std::string> words;  // names and value name: "-i", "--input", "FILE"
  std::string text;
};

std::vector<HelpItem> help_items(const std::string& help) {
  std::vector<HelpItem> items;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  ")) continue;
    const auto gap = line.find("  ", 2);
    const auto text = line.find_first_not_of(' ', gap);
    if (gap == std::string::npos || text == std::string::npos) continue;
    HelpItem item{.words = {}, .text = line.substr(text)};
    for (const std::string& word : split(line.substr(2, gap - 2), ", ")) {
      if (word != "REQUIRED" && word != "TEXT") item.words.push_back(word);
    }
    items.push_back(item);
  }
  return items;
}

// ---- the manual page, read as its entries ----

// Font changes dropped, escaped characters as they print.
std::string plain(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> kEscapes = {
      {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""}, {"\\-", "-"}, {"\\(dq", "\""}};
  for (const auto& [escape, printed] : kEscapes) {
    for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape, at)) {
      text.replace(at, escape.size(), printed);
      at += printed.size();
    }
  }
  return text;
}

// A line's text: a macro line's arguments (quoted ones kept whole) run together as the
// font macros print them, the alternating ones (.BR, .BI, ...) without spaces between.
std::string line_text(const std::string& line) {
  if (!line.starts_with('.')) return plain(line);
  const auto space = line.find(' ');
  if (space == std::string::npos) return "";
  const std::string macro = line.substr(1, space - 1);
  std::vector<std::string> arguments;
  std::string argument;
  bool quoted = false;
  for (const char c : line.substr(space + 1)) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      if (!argument.empty()) arguments.push_back(std::exchange(argument, {}));
    } else {
      argument += c;
    }
  }
  if (!argument.empty()) arguments.push_back(argument);
  const std::string separator = macro.size() == 2 ? "" : " ";
  std::string text;
  for (const std::string& each : arguments) text += (text.empty() ? "" : separator) + each;
  return plain(text);
}

struct PageEntry {
  std::string tag;   // "-i, --input FILE"
  std::string body;  // the paragraph under it
};

std::vector<PageEntry> page_entries(std::istream& page) {
  std::vector<PageEntry> entries;
  enum class Reading { Other, Tag, Body } reading = Reading::Other;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".\\\"")) continue;
    if (line == ".TP") {
      entries.emplace_back();
      reading = Reading::Tag;
    } else if (line.starts_with(".SH") || line.starts_with(".SS") || line == ".PP") {
      reading = Reading::Other;
    } else if (reading == Reading::Tag) {
      entries.back().tag = line_text(line);
      reading = Reading::Body;
    } else if (reading == Reading::Body) {
      entries.back().body += line_text(line) + " ";
    }
  }
  return entries;
}

bool tag_names(const PageEntry& entry, const HelpItem& item) {
  const auto tag_words = split(entry.tag, ", []");
  for (const std::string& word : item.words) {
    if (std::find(tag_words.begin(), tag_words.end(), word) == tag_words.end()) return false;
  }
  return true;
}

TEST(ManualPage, HasAnEntryForEveryCommandAndOptionOfTheHelp) {
  std::ifstream file(VELTRANE_SOURCE_DIR "/doc/vizaraze-vizedo.1");
  ASSERT_TRUE(file) << "doc/vizaraze-vizedo.1";
  const std::vector<PageEntry> entries = page_entries(file);

  for (const auto& help :
       {help_of({"--help"}), help_of({"decrypt", "--help"}), help_of({"info", "--help"})}) {
    const std::vector<HelpItem> items = help_items(help);
    EXPECT_FALSE(items.empty()) << help;
    for (const HelpItem& item : items) {
      const bool found = std::any_of(entries.begin(), entries.end(), [&](const PageEntry& entry) {
        return tag_names(entry, item) && contains(entry.body, item.text);
      });
      EXPECT_TRUE(found) << "no entry for " << testing::PrintToString(item.words) << " saying \""
                         << item.text << "\"";
    }
  }
}

}  // namespace
