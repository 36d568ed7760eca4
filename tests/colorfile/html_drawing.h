#pragma once
// What the HTML page draws in place of its box-drawing and block characters, read from the
// page as a browser reads it: each drawn character's element, <i class="xCODE"
// style="--c:COLUMN;--n:CELLS">TEXT</i>, with the row and column where its text stands; and
// what the style sheet's rule for a class draws, ".xCODE::before{background:LAYERS}": each
// layer a line of the text's colour, "X Y/WIDTH HEIGHT" in the cell, var(--t) thick. A
// vertical line is var(--t) wide, placed across at X; it reaches the cell's top edge when it
// is placed at Y 0, the bottom edge at Y 100%, both when it is 100% high. A horizontal line
// likewise. A place across is the middle (50%) or the middle plus or minus halves of a line's
// thickness (calc(50% - 2*var(--u))): one line at the middle is a single arm, two lines on
// either side of it a double one.

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_drawing_names.h"

namespace varnex::testing {

struct DrawnElement {
  std::size_t page = 0, row = 0;  // from 0, as the page's blocks and rows come
  std::size_t column = 0;         // of its first character in the row's text, from 0
  int code = -1;                  // of its class "xCODE"
  int style_column = -1;          // its --c
  int style_cells = 1;            // its --n (1 when it has none)
  std::size_t characters = 0;     // in its text
  std::string text;               // as it stands in the page (UTF-8, entities as written)
};

// The drawn elements of every <pre class="screen"> block, in order.
inline std::vector<DrawnElement> DrawnElements(std::string_view html) {
  std::vector<DrawnElement> found;
  constexpr std::string_view kOpen = "<pre class=\"screen\">";
  std::size_t page = 0;
  for (std::size_t at = html.find(kOpen); at != std::string_view::npos; at = html.find(kOpen, at), ++page) {
    at += kOpen.size();
    const std::size_t end = html.find("</pre>", at);
    if (end == std::string_view::npos) break;
    std::size_t row = 0, column = 0;
    DrawnElement* open = nullptr;
    for (std::size_t i = at; i < end;) {
      if (html[i] == '<') {
        const std::size_t close = html.find('>', i);
        const std::string_view tag = html.substr(i, close + 1 - i);
        if (tag.starts_with("<i ")) {
          DrawnElement e;
          e.page = page;
          e.row = row;
          e.column = column;
          const std::size_t cls = tag.find("class=\"x");
          if (cls != std::string_view::npos) e.code = std::stoi(std::string(tag.substr(cls + 8)));
          const std::size_t c = tag.find("--c:");
          if (c != std::string_view::npos) e.style_column = std::stoi(std::string(tag.substr(c + 4)));
          const std::size_t n = tag.find("--n:");
          if (n != std::string_view::npos) e.style_cells = std::stoi(std::string(tag.substr(n + 4)));
          found.push_back(e);
          open = &found.back();
        } else if (tag == "</i>") {
          open = nullptr;
        }
        i = close + 1;
        continue;
      }
      // A character of the text: an entity, a UTF-8 sequence, or the line end of the row.
      std::size_t next = i + 1;
      if (html[i] == '&') {
        next = html.find(';', i) + 1;
      } else {
        while (next < end && (static_cast<unsigned char>(html[next]) & 0xC0) == 0x80) ++next;
      }
      if (html[i] == '\n') {
        ++row;
        column = 0;
      } else {
        ++column;
        if (open) {
          ++open->characters;
          open->text.append(html.substr(i, next - i));
        }
      }
      i = next;
    }
    at = end;
  }
  return found;
}

// The background layers of the class's rule; empty when the page has none.
inline std::string ClassLayers(std::string_view html, int code) {
  const std::string rule = ".x" + std::to_string(code) + "::before{background:";
  const std::size_t at = html.find(rule);
  if (at == std::string_view::npos) return "";
  const std::size_t from = at + rule.size();
  return std::string(html.substr(from, html.find('}', from) - from));
}

// The parts of a text split at `separator` outside parentheses.
inline std::vector<std::string> SplitOutsideParentheses(std::string_view text, char separator) {
  std::vector<std::string> parts(1);
  int depth = 0;
  for (const char c : text) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c == separator && depth == 0) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A place or length measured from the middle: "50%" is 0, "calc(50% - N*var(--u))" is -N
// halves of a line's thickness; false for anything else.
inline bool FromMiddle(const std::string& value, int& halves) {
  if (value == "50%") {
    halves = 0;
    return true;
  }
  int n = 0;
  char sign = 0;
  if (std::sscanf(value.c_str(), "calc(50%% %c %d*var(--u))", &sign, &n) != 2 || (sign != '+' && sign != '-')) return false;
  halves = sign == '-' ? -n : n;
  return value == "calc(50% " + std::string(1, sign) + " " + std::to_string(n) + "*var(--u))";
}

// The arms the layers draw; a text in error for layers that are no lines of a box character.
inline BoxArms ArmsDrawn(const std::string& layers, std::string& error) {
  // Per side (up, down, left, right): the places across of the lines that reach it.
  std::set<int> reach[4];
  for (const std::string& layer : SplitOutsideParentheses(layers, ',')) {
    const std::string prefix = "var(--v) ";
    if (!layer.starts_with(prefix)) {
      error = "a layer not of the text's colour: " + layer;
      return {};
    }
    const std::vector<std::string> halves = SplitOutsideParentheses(layer.substr(prefix.size()), '/');
    const std::vector<std::string> place = halves.size() == 2 ? SplitOutsideParentheses(halves[0], ' ') : std::vector<std::string>{};
    const std::vector<std::string> size = halves.size() == 2 ? SplitOutsideParentheses(halves[1], ' ') : std::vector<std::string>{};
    if (place.size() != 2 || size.size() != 2) {
      error = "a layer not of the form X Y/WIDTH HEIGHT: " + layer;
      return {};
    }
    const bool vertical = size[0] == "var(--t)";
    if (!vertical && size[1] != "var(--t)") {
      error = "a layer that is no line: " + layer;
      return {};
    }
    // Along the line: where it is placed and how long it is; across: where it lies.
    const std::string& along = vertical ? place[1] : place[0];
    const std::string& length = vertical ? size[1] : size[0];
    int across = 0, to_middle = 0;
    if (!FromMiddle(vertical ? place[0] : place[1], across)) {
      error = "a line placed elsewhere than about the middle: " + layer;
      return {};
    }
    const bool whole = length == "100%";
    if (!whole && (!FromMiddle(length, to_middle) || to_middle < -3 || to_middle > 3)) {
      error = "a line that ends elsewhere than about the middle: " + layer;
      return {};
    }
    if (along != "0" && along != "100%") {
      error = "a line that reaches no edge: " + layer;
      return {};
    }
    const int first = vertical ? 0 : 2;  // up or left
    if (whole || along == "0") reach[first].insert(across);
    if (whole || along == "100%") reach[first + 1].insert(across);
  }
  int arms[4];
  for (int side = 0; side < 4; ++side) {
    const std::set<int>& lines = reach[side];
    if (lines.empty()) {
      arms[side] = 0;
    } else if (lines == std::set<int>{0}) {
      arms[side] = 1;
    } else if (lines.size() == 2 && *lines.begin() < 0 && *lines.begin() == -*lines.rbegin()) {
      arms[side] = 2;
    } else {
      error = "lines that make no single or double arm on side " + std::to_string(side) + " in " + layers;
      return {};
    }
  }
  return BoxArms{arms[0], arms[1], arms[2], arms[3]};
}

}  // namespace varnex::testing
