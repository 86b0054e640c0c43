#pragma once
// Text that flows through a wrapping row: placed word by word, so a run of
// text longer than the row carries on at the start of the next line. The
// row's item spacing stands before and after the run as around any item;
// between its own words lie only the spaces of the text itself. A word wider
// than the whole row is broken between characters. Outside a wrapping row
// the text is one piece, never cut.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/toolkit_style.hpp"

namespace ui {

struct FlowPiece {
  ImRect rect;
  std::string_view text;  // a view into the text given
};

// Takes the places of the text's pieces in the current layout. An empty text
// still takes a place, of no width, as any widget would.
std::vector<FlowPiece> place_flow_text(Context& ctx, std::string_view text, const FontSpec& font);

// What flow_label placed while a kept row recorded it: each call's font and
// colour, and its pieces relative to the row's top left.
struct FlowRecord {
  struct Run {
    FontSpec font;
    ImU32 color = 0;
    const char* text = nullptr;  // the pieces' offsets count from here
    std::size_t first_piece = 0;
  };
  struct Piece {
    float x = 0, y = 0, width = 0, height = 0;
    std::uint32_t offset = 0, size = 0;
  };
  ImVec2 origin;
  std::vector<Run> runs;
  std::vector<Piece> pieces;
};

// Flowing text in one font and colour; not selectable, no hover text.
// The response covers the pieces' bounds.
Response flow_label(Context& ctx, std::string_view text, const FontSpec& font, ImU32 color);

}  // namespace ui
