/*
 * Collects captioned frames and draws them as one contact sheet. add and newRow only assign grid
 * places; save measures the cells, sizes the picture from them, builds a temporary stage and
 * renders it offscreen. As save changes no member, a sheet can be saved, extended and saved again.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "review/Review.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo::review {

namespace {
constexpr int kMargin = 16;
constexpr int kCaption = 22;
constexpr int kTitle = 34;

std::shared_ptr<rt::TextField> label(const std::string& text, double width, double size, bool bold) {
    auto field = rt::make<rt::TextField>(width, size + 8);
    field->setDefaultTextFormat({.size = size, .color = 0x2B2D42, .bold = bold});
    field->setText(text);
    return field;
}
}  // namespace

// Fewer than one column becomes one, and a scale of zero or less becomes full size.
Sheet::Sheet(int columns, double scale, std::uint32_t background)
    : columns_(std::max(1, columns)), scale_(scale > 0 ? scale : 1), background_(background) {}

void Sheet::add(rt::PixelMap frame, std::string caption) {
    // The row wraps when the next frame arrives, not when the row fills, so a full last row leaves
    // no empty one behind it.
    if (column_ >= columns_) newRow();
    cells_.push_back({std::move(frame), std::move(caption), row_, column_});
    ++column_;
}

void Sheet::newRow() {
    if (column_ == 0) return;
    ++row_;
    column_ = 0;
}

bool Sheet::save(const std::string& path, const std::string& title) const {
    // With no cells there would be no rows, and rowY.back() below needs at least one.
    if (cells_.empty()) return false;
    int cellW = 0, rows = 0, usedColumns = 0;
    std::vector<int> rowH;
    // Columns share the width of the widest frame, while each row gets its own height. Sizes round
    // up: 101 pixels at 0.5 take 51.
    for (const auto& c : cells_) {
        cellW = std::max(cellW, static_cast<int>(std::ceil(c.frame.width() * scale_)));
        rows = std::max(rows, c.row + 1);
        usedColumns = std::max(usedColumns, c.column + 1);
    }
    rowH.assign(static_cast<std::size_t>(rows), 0);
    for (const auto& c : cells_)
        rowH[static_cast<std::size_t>(c.row)] =
            std::max(rowH[static_cast<std::size_t>(c.row)], static_cast<int>(std::ceil(c.frame.height() * scale_)));
    const int top = kMargin + (title.empty() ? 0 : kTitle);
    // With a title the first row starts at 16 + 34 = 50; if its frames are 30 high, the second
    // starts at 50 + 30 + 22 + 16 = 118.
    std::vector<int> rowY(static_cast<std::size_t>(rows), top);
    for (int r = 1; r < rows; ++r)
        rowY[static_cast<std::size_t>(r)] =
            rowY[static_cast<std::size_t>(r - 1)] + rowH[static_cast<std::size_t>(r - 1)] + kCaption + kMargin;
    // Counts the columns in use, not columns_: one frame 10 wide on a four-column sheet gives 16 +
    // 10 + 16 = 42.
    const int width = kMargin + usedColumns * (cellW + kMargin);
    const int height = rowY.back() + rowH.back() + kCaption + kMargin;

    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto renderer = rt::SdlRenderer::offscreen(width, height);
    if (!renderer) return false;
    auto stage = rt::Stage::create(width, height);
    if (!title.empty()) {
        auto t = label(title, width - 2 * kMargin, 18, true);
        t->setPosition(kMargin, kMargin - 4);
        stage->addChild(t);
    }
    for (const auto& c : cells_) {
        const double x = kMargin + c.column * (cellW + kMargin), y = rowY[static_cast<std::size_t>(c.row)];
        auto picture = rt::make<rt::Image>(rt::Texture::fromSource(rt::TextureSource::fromPixels(c.frame)));
        picture->setScale(scale_);
        picture->setPosition(x, y);
        stage->addChild(picture);
        auto caption = label(c.caption, cellW, 12, false);
        // Follows the height of its own picture, so captions in a row of mixed heights do not line
        // up.
        caption->setPosition(x, y + c.frame.height() * scale_ + 3);
        stage->addChild(caption);
    }
    stage->render(*renderer, background_);
    auto pixels = renderer->readPixels();
    stage->dispose();
    return pixels && pixels->savePng(path);
}

}  // namespace korvelo::review
