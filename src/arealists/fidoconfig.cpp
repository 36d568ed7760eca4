// fidoconfig as Husky's configuration library reads it (its cfg.c: the language of the lines;
// line.c: the area statements), for hpt.

#include "arealists/fidoconfig.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "arealists/list_reading.h"
#include "text/letter_case.h"
#include "text/words.h"

namespace varnex {
namespace {

// The C library's white space, which the configuration library skips and trims.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Whether text begins with prefix (given in small letters), letter case ignored.
bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> small) {
  for (std::string_view keyword : small)
    if (EqualIgnoringAsciiCase(word, keyword)) return true;
  return false;
}

std::string_view SkipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimSpace(std::string_view text) {
  text = SkipSpace(text);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The library's xpatmat over texts ended by a zero, letter case ignored.
bool Matches(const char* q, const char* p) {
  for (;;) {
    char c = *p++;
    bool literal = false;
    switch (c) {
      case '\0':
        return *q == '\0';
      case '\\':
        if (*p == '\0' || *q++ != *p++) return false;
        break;
      case '?':
        if (*q++ == '\0') return false;
        break;
      case '#':
        if (*q < '0' || *q > '9') return false;
        ++q;
        break;
      case '*':
        c = *p;
        if (c != '\\' && c != '?' && c != '*' && c != '[' && c != '#') {
          while (*q != c && AsciiUpper(*q) != AsciiUpper(c)) {
            if (*q == '\0') return false;
            ++q;
          }
        }
        do {
          if (Matches(q, p)) return true;
        } while (*q++ != '\0');
        return false;
      case '[': {
        // The set ends at a "]" after its first character (which may be one); without it the
        // "[" is a character like any other.
        const char* end = p;
        if (*end == '!') ++end;
        for (;;) {
          if (*end == '\0') break;
          if (*end == '\\' && *++end == '\0') break;
          if (*++end == ']') break;
        }
        if (*end != ']') {
          literal = true;
          break;
        }
        const bool invert = *p == '!';
        if (invert) ++p;
        const char chr = *q++;
        if (chr == '\0') return false;
        bool found = false;
        c = *p++;
        do {
          if (c == '\\') c = *p++;
          if (*p == '-' && p[1] != ']') {
            ++p;
            if (*p == '\\') ++p;
            if (chr >= c && chr <= *p) found = true;
            if (*p != '\0') ++p;
          } else if (chr == c) {
            found = true;
          }
          if (*p == '\0') return false;
        } while ((c = *p++) != ']');
        if (found == invert) return false;
        break;
      }
      default:
        literal = true;
        break;
    }
    if (literal && AsciiUpper(*q++) != AsciiUpper(c)) return false;
  }
}

// The words of a statement, as the library's strtok over blanks and tabs gives them.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}
  std::string_view Next() { return NextWord(rest_); }
  std::string_view Peek() const {
    std::string_view copy = rest_;
    return NextWord(copy);
  }
  // The rest of the line after the words taken, the blanks and tabs before it skipped.
  std::string_view Rest() const { return SkipBlanksAndTabs(rest_); }

 private:
  std::string_view rest_;
};

// An area's description after -d: one word, or from a word that begins with a quote to one
// that ends with one.
void SkipDescription(Words& words) {
  bool quoted = false;
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    if (word.front() == '"' && !quoted) {
      quoted = true;
      if (word.size() == 1) continue;
    }
    if (!quoted || word.back() == '"') return;
  }
}

// Walks an area's options (or the defaults') as the library reads them: true when one is
// -pass, or, with bare_word, a word is "passthrough" (as the defaults take it). The words
// that are no options (the links and their own options) change nothing here.
bool Passthrough(Words& words, bool bare_word) {
  bool pass = false;
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    if (bare_word && EqualIgnoringAsciiCase(word, "passthrough")) pass = true;
    if (word.front() != '-') continue;
    const std::string_view option = word.substr(1);
    if (EqualIgnoringAsciiCase(option, "pass")) {
      pass = true;
    } else if (EqualIgnoringAsciiCase(option, "d")) {
      SkipDescription(words);
    } else if (IsOneOf(option, {"b", "p", "$m", "a", "g", "lr", "lw", "dupecheck", "dupehistory", "tooold", "toonew",
                                "scan"})) {
      words.Next();  // the option's value
    }
  }
  return pass;
}

constexpr std::string_view kCommandNote = ": a `command` is not run";
constexpr std::string_view kConditionCommandNote = ": a `command` is not run (no branch of this condition is taken)";

// One reading of a fidoconfig and the files it includes: the library's state (conditions,
// variables, the comment character, the echo areas' defaults) runs through them all.
class FidoconfigReader {
 public:
  FidoconfigReader(ListFiles& files, ListBuilder& list, std::string_view configdir)
      : files_(files), list_(list), variables_(configdir) {}

  void Read(const std::string& name, std::string_view included_from) {
    std::string continued;
    std::size_t first = 0;  // where the continued statement began
    files_.Read(name, included_from, Loop::kFails, [&](std::string_view line, std::size_t number) {
      if (line.size() >= 2 && line.substr(line.size() - 2) == " \\") {
        if (continued.empty()) first = number;
        continued.append(line.substr(0, line.size() - 1));
        return;
      }
      if (continued.empty()) {
        Take(name, number, line);
      } else {
        continued.append(line);
        const std::string whole = std::move(continued);
        continued.clear();
        Take(name, first, whole);
      }
    });
    if (!continued.empty()) Take(name, first, continued);
  }

 private:
  struct Branch {
    bool taken = false;      // the lines count here
    bool in_else = false;    // after the "else"
    bool was_taken = false;  // a branch of this condition was taken (or none may be)
  };

  void Take(const std::string& file, std::size_t number, std::string_view line) {
    const std::string_view text = WithoutFidoconfigComment(SkipSpace(line), comment_char_);
    const auto note = [&](std::string_view what) {
      list_.AddNote("Left out of " + ListFiles::Where(file, number) + std::string(what));
    };
    if (BeginsWith(text, "if ")) {
      const FidoconfigExpansion expanded = ExpandFidoconfigText(text, variables_);
      if (expanded.command) {
        if (condition_) note(kConditionCommandNote);
        Open(Branch{false, false, true});
      } else {
        const bool holds = FidoconfigCondition(std::string_view(expanded.text).substr(3));
        Open(Branch{holds, false, holds});
      }
      return;
    }
    if (BeginsWith(text, "ifdef ") || BeginsWith(text, "ifndef ")) {
      const FidoconfigExpansion expanded = ExpandFidoconfigText(text, variables_);
      if (expanded.command) {
        if (condition_) note(kConditionCommandNote);
        Open(Branch{false, false, true});
        return;
      }
      const std::string_view name = TrimSpace(std::string_view(expanded.text).substr(6));
      if (name.empty()) return;  // the library reports it and opens nothing
      const bool holds = variables_.Get(name).has_value() != (AsciiLower(text[2]) == 'n');
      Open(Branch{holds, false, holds});
      return;
    }
    if (BeginsWith(text, "elseif ") || BeginsWith(text, "elif ")) {
      if (branches_.empty() || branches_.back().in_else) return;  // misplaced: ignored
      const FidoconfigExpansion expanded = ExpandFidoconfigText(text, variables_);
      Branch& branch = branches_.back();
      if (branch.was_taken) {
        branch.taken = false;
      } else if (expanded.command) {
        if (EnclosingHolds()) note(kConditionCommandNote);
        branch.taken = false;
        branch.was_taken = true;
      } else {
        const std::size_t blank = expanded.text.find(' ');
        branch.taken = branch.was_taken = FidoconfigCondition(std::string_view(expanded.text).substr(blank));
      }
      Recompute();
      return;
    }
    if (BeginsWith(text, "else")) {
      if (branches_.empty() || branches_.back().in_else) return;  // misplaced: ignored
      branches_.back().in_else = true;
      branches_.back().taken = !branches_.back().was_taken;
      Recompute();
      return;
    }
    if (BeginsWith(text, "endif")) {
      if (branches_.empty()) return;  // misplaced: ignored
      branches_.pop_back();
      Recompute();
      return;
    }
    if (!condition_) return;
    if (BeginsWith(text, "set ")) {
      const FidoconfigExpansion expanded = ExpandFidoconfigText(text, variables_);
      if (expanded.command) return note(kCommandNote);
      Set(std::string_view(expanded.text).substr(4));
      return;
    }
    if (BeginsWith(text, "include")) {
      const FidoconfigExpansion expanded = ExpandFidoconfigText(text, variables_);
      if (expanded.command) return note(kCommandNote);
      std::string_view named = std::string_view(expanded.text).substr(7);
      named = SkipBlanksAndTabs(named);
      while (!named.empty() && IsSpace(named.back())) named.remove_suffix(1);
      if (named.empty()) return;  // names no file
      Read(NamedBeside(file, named), ListFiles::Where(file, number));
      return;
    }
    if (BeginsWith(text, "commentchar") && text.size() > 11 && IsSpace(text[11])) {
      const std::string_view c = SkipSpace(text.substr(11));
      if (c.empty() || std::string_view("!#$%;").find(c.front()) == std::string_view::npos) return;
      variables_.Set(std::string(1, comment_char_), "");
      comment_char_ = c.front();
      variables_.Set(std::string(1, comment_char_), std::string(1, comment_char_));
      return;
    }
    const FidoconfigExpansion expanded = ExpandFidoconfigText(text, variables_);
    if (expanded.command) return note(kCommandNote);
    const AreaListLine statement = FidoconfigStatement(TrimSpace(expanded.text), defaults_passthrough_);
    if (list_.AddDefinition(statement, SecondDefinition::kAnotherArea)) return;
    switch (statement.kind) {
      case AreaListLine::Kind::kAreaDefaults:
        defaults_passthrough_ = statement.passthrough;
        return;
      default:
        return;
    }
  }

  // "set NAME=VALUE": the name without the white space around it; the value from its first
  // character that is no white space, or inside the quotes that open it, up to the first quote
  // that no backslash stands before (the backslash kept).
  void Set(std::string_view assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) return;  // the library reports it
    const std::string_view name = TrimSpace(assignment.substr(0, equals));
    std::string_view value = SkipSpace(assignment.substr(equals + 1));
    if (!value.empty() && value.front() == '"') {
      std::size_t end = 1;
      while (end < value.size() && !(value[end] == '"' && value[end - 1] != '\\')) ++end;
      value = value.substr(1, end - 1);
    }
    variables_.Set(name, value);
  }

  void Open(const Branch& branch) {
    branches_.push_back(branch);
    condition_ = condition_ && branch.taken;
  }

  void Recompute() {
    condition_ = true;
    for (const Branch& branch : branches_) condition_ = condition_ && branch.taken;
  }

  bool EnclosingHolds() const {
    for (std::size_t i = 0; i + 1 < branches_.size(); ++i)
      if (!branches_[i].taken) return false;
    return true;
  }

  ListFiles& files_;
  ListBuilder& list_;
  FidoconfigVariables variables_;
  std::vector<Branch> branches_;  // the open conditions, the outermost first
  bool condition_ = true;         // every open condition's branch is taken
  char comment_char_ = '#';
  bool defaults_passthrough_ = false;
};

}  // namespace

FidoconfigVariables::FidoconfigVariables(std::string_view configdir) {
  Set("module", "hpt");
  Set("configdir", configdir);
  Set("OS", "UNIX");
  for (const char* itself : {"[", "`", "\"", "'", "#"}) Set(itself, itself);
}

std::optional<std::string> FidoconfigVariables::Get(std::string_view name) const {
  for (const auto& [known, value] : set_)
    if (EqualIgnoringAsciiCase(known, name)) return value;
  if (const char* value = std::getenv(std::string(name).c_str())) return std::string(value);
  return std::nullopt;
}

void FidoconfigVariables::Set(std::string_view name, std::string_view value) {
  for (auto it = set_.begin(); it != set_.end(); ++it) {
    if (!EqualIgnoringAsciiCase(it->first, name)) continue;
    set_.erase(it);
    break;
  }
  if (!value.empty()) set_.emplace_back(name, value);
}

FidoconfigExpansion ExpandFidoconfigText(std::string_view text, const FidoconfigVariables& variables) {
  FidoconfigExpansion expansion;
  if (text.find_first_of("[`") == std::string_view::npos) {
    expansion.text = text;
    return expansion;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '`') {
      const std::size_t end = text.find('`', i + 1);
      if (end != std::string_view::npos) {
        expansion.command = true;
        i = end;
        continue;
      }
    } else if (c == '[') {
      const std::size_t end = text.find(']', i);
      if (end != std::string_view::npos) {
        if (const std::optional<std::string> value = variables.Get(text.substr(i + 1, end - i - 1)))
          expansion.text += *value;
        i = end;
        continue;
      }
    }
    expansion.text.push_back(c);
  }
  return expansion;
}

bool FidoconfigCondition(std::string_view expression) {
  bool holds = true;
  std::string_view rest = SkipSpace(expression);
  if (BeginsWith(rest, "not ")) {
    holds = false;
    rest = SkipSpace(rest.substr(4));
  }
  bool quoted = false;
  std::size_t op = std::string_view::npos;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == '\\' || rest[i + 1] == '"')) {
      ++i;
      continue;
    }
    if (rest[i] == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (rest[i] == '=' || rest[i] == '!') && i + 1 < rest.size() && (rest[i + 1] == '=' || rest[i + 1] == '~')) {
      op = i;
      break;
    }
  }
  if (op == std::string_view::npos) return holds;  // the library reports it
  if (rest[op] == '!') holds = !holds;
  const std::string_view left = TrimSpace(rest.substr(0, op));
  const std::string_view right = TrimSpace(rest.substr(op + 2));
  const bool turn = rest[op + 1] == '~' ? FidoconfigPatternMatches(left, right) : !EqualIgnoringAsciiCase(left, right);
  return turn ? !holds : holds;
}

bool FidoconfigPatternMatches(std::string_view text, std::string_view pattern) {
  const std::string q(text), p(pattern);
  return Matches(q.c_str(), p.c_str());
}

std::string_view WithoutFidoconfigComment(std::string_view line, char comment_char) {
  if (line.empty()) return line;
  if (line.front() == comment_char) return {};
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != comment_char || !IsBlankOrTab(line[i - 1])) continue;
    if (i + 1 == line.size() || IsSpace(line[i + 1])) {
      line = line.substr(0, i - 1);
      break;
    }
  }
  while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
  return line;
}

AreaListLine FidoconfigStatement(std::string_view statement, bool defaults_passthrough) {
  Words words(statement);
  const std::string_view keyword = words.Next();
  if (EqualIgnoringAsciiCase(keyword, "echoareadefaults")) {
    AreaListLine defaults;
    defaults.kind = AreaListLine::Kind::kAreaDefaults;
    const std::string_view rest = words.Rest();
    if (rest.empty() || BeginsWith(rest, "off")) return defaults;
    Words options(rest);
    defaults.passthrough = Passthrough(options, true);
    return defaults;
  }
  const bool netmail = IsOneOf(keyword, {"netmailarea", "netarea"});
  const bool takes_defaults = IsOneOf(keyword, {"echoarea", "badarea", "dupearea"});
  if (!netmail && !takes_defaults && !EqualIgnoringAsciiCase(keyword, "localarea")) return {};
  std::string_view tag = words.Next();
  if (tag.empty()) return {};
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') tag = tag.substr(1, tag.size() - 2);
  bool passthrough = takes_defaults && defaults_passthrough;
  const std::string_view path = words.Peek();
  // The path: "passthrough", or a name with a "/" in it; with passthrough defaults another
  // word is none (an option or a link).
  if (EqualIgnoringAsciiCase(path, "passthrough")) {
    passthrough = true;
    words.Next();
  } else if (path.find('/') != std::string_view::npos || !passthrough) {
    words.Next();
  }
  passthrough = Passthrough(words, false) || passthrough;
  return DefinitionLine(tag, netmail, passthrough);
}

void ReadFidoconfig(const std::string& name, ListFiles& files, ListBuilder& list) {
  FidoconfigReader reader(files, list, DirectoryOf(name));
  reader.Read(name, {});
}

}  // namespace varnex
