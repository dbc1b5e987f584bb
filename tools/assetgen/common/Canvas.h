// A cairo drawing surface of a fixed size that saves itself as a game PNG:
// un-premultiplied, and with the colour of transparent pixels chosen so that the
// renderer's bilinear filter and blend modes show no dark or bright fringes.
// It never reads the clock or any global state, so saving is reproducible.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

namespace assetgen {

// How the colour of (partly) transparent pixels is written.
enum class AlphaMode {
    // Straight alpha; fully transparent pixels take their neighbours' colour so
    // filtering at the edge does not pull in black. For normal and additive use.
    Straight,
    // Colour already multiplied by alpha (transparent = black). For images drawn
    // with the screen blend, whose factor pair ignores the source alpha.
    ColourTimesAlpha,
};

// The picture set a program draws: 1 (a pixel a design point) or 2 (the 2x set,
// twice the pixels a point). Set once by the program's main; every Canvas is
// sized and scaled by it, so drawing code works in points in every set.
void setPictureScale(int scale);
int pictureScale();
// The command line of a picture generator: <resources-dir> [--scale 1|2], the set
// drawn into the folder given. False, with the usage said, when it is malformed.
bool readPictureArguments(int argc, char** argv, std::string& outDir);

class Canvas {
public:
    // In design points; the surface has pictureScale() pixels a point, and the
    // cairo context maps points onto them.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }  // points
    int height() const { return height_; }
    int pixelsWide() const { return width_ * scale_; }
    int pixelsHigh() const { return height_ * scale_; }
    cairo_t* cr() { return cr_; }
    cairo_surface_t* surface() { return surface_; }

    // The pixels (pixelsWide x pixelsHigh) as straight RGBA8, top row first,
    // prepared as mode says.
    std::vector<uint8_t> rgba(AlphaMode mode = AlphaMode::Straight);
    // Writes the PNG (folders created); false on failure.
    bool save(const std::string& path, AlphaMode mode = AlphaMode::Straight);

private:
    int width_, height_, scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Fills the colour of fully transparent pixels from their neighbours (a few
// passes), leaving alpha as it is.
void bleedTransparentEdges(std::vector<uint8_t>& rgba, int w, int h, int passes = 3);

}  // namespace assetgen
