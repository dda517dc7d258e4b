// Text metrics from the page: the browser measures Tahoma (or its stand-in) with canvas text.
#pragma once

#include <string_view>

#include "painters/RgbaCanvas.h"

// Functions the page supplies to the WebAssembly module (web/measure-library.js); a native
// build declares them only, and nothing native calls them.
extern "C" {
int fp_page_text_advance(const char* text, int length, int pixelHeight, int bold);
int fp_page_text_height(int pixelHeight, int bold);
int fp_page_text_ascent(int pixelHeight, int bold);
}

class PageTextMeasure final : public TextMeasure {
 public:
  int Advance(std::string_view text, FontSpec font) const override {
    return fp_page_text_advance(text.data(), static_cast<int>(text.size()), font.pixelHeight,
                                font.bold ? 1 : 0);
  }
  int Height(FontSpec font) const override {
    return fp_page_text_height(font.pixelHeight, font.bold ? 1 : 0);
  }
  int Ascent(FontSpec font) const override {
    return fp_page_text_ascent(font.pixelHeight, font.bold ? 1 : 0);
  }
};
