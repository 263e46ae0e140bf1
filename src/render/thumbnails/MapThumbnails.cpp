// The index-map view. The capture reads the shadow textures right after the
// shadow-map pass, so it happens only when the maps were re-rendered;
// drawing is a few pixel rectangles and bitmap texts per frame.
#include "render/thumbnails/MapThumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "platform/Window.h"
#include "render/maps/DepthMaps.h"
#include "render/maps/IndexMaps.h"
#include "render/PassState.h"
#include "render/stage/Views.h"
#include "scene/ObjectLists.h"

MapView mapView;

namespace {

// Pixels and text over the picture, nothing tested, colour only: the
// scene's stored alpha stays.
constexpr PassState kThumbnailsState = [] {
    PassState state = kOpaqueUnlit;
    state.depthTest = false;
    state.colourMask = kStoredAlphaKept;
    state.cullFace = false;
    return state;
}();

struct Thumbnail {
    int width = 0, height = 0;       // thumbnail size when captured
    std::vector<unsigned char> rgb;  // rows bottom first
};
// The pictures the last capture took, light by light.
struct Captures {
    Thumbnail thumbnails[4];
};
Captures captures;

// Each caster's colour in the view and its legend entry, in legend order. A
// range of indices is shaded dark to light, from 0.45 of the colour to all
// of it; its legend swatch is the middle index.
struct Caster {
    const char* name;
    int first, last;  // indices, inclusive
    float r, g, b;
};
const Caster kCasters[] = {
    {"Floor", kFloorIndex, kFloorIndex, 0.55f, 0.55f, 0.55f},
    {"Compound", kCompoundBaseIndex, kCompoundBaseIndex + 6, 1.0f, 0.55f, 0.1f},
    {"Icosahedron", kIcosahedronIndex, kIcosahedronIndex, 0.2f, 0.45f, 1.0f},
    {"Cone", kTruncatedConeIndex, kTruncatedConeIndex, 0.2f, 0.85f, 0.25f},
    {"Sphere", kGeodesicSphereIndex, kGeodesicSphereIndex, 0.85f, 0.25f, 0.9f},
};

// The legend while depth maps are in force.
const char* const kDepthLegend = "Depth: near light, far dark";

constexpr int kTextHeight = 13;  // GLUT_BITMAP_8_BY_13
constexpr int kCharWidth = 8;

void setRgb(unsigned char rgb[3], float r, float g, float b) {
    rgb[0] = static_cast<unsigned char>(r * 255.0f + 0.5f);
    rgb[1] = static_cast<unsigned char>(g * 255.0f + 0.5f);
    rgb[2] = static_cast<unsigned char>(b * 255.0f + 0.5f);
}

void drawText(const char* text, int x, int y) {
    glRasterPos2i(x, y);
    for (const char* c = text; *c; ++c) drawFontCharacter(GLUT_BITMAP_8_BY_13, *c);
}

int thumbnailWidth() {
    int fit = (startup.windowWidth - 5 * kMapsMargin) / 4;
    return fit < kMapsMaxThumb ? fit : kMapsMaxThumb;
}

// A depth map's window depths as greys: back to distance along the light's
// axis first, since a spot light's depths crowd towards 1 and would leave
// every caster nearly white.
void fillDepthThumbnail(Thumbnail& thumb, const std::vector<float>& depth) {
    const float n = static_cast<float>(kLightNear), f = static_cast<float>(kLightFar);
    auto distance = [&](float d) {
        return sceneSettings.spotLight ? f * n / (f - d * (f - n)) : n + d * (f - n);
    };
    float nearest = f, farthest = n;
    for (float d : depth) {
        if (d >= 1.0f) continue;
        nearest = std::min(nearest, distance(d));
        farthest = std::max(farthest, distance(d));
    }
    float range = farthest > nearest ? farthest - nearest : 1.0f;
    for (int ty = 0; ty < thumb.height; ++ty) {
        int my = ty * mapTargets.shadowHeight / thumb.height;
        for (int tx = 0; tx < thumb.width; ++tx) {
            float d = depth[size_t(my) * mapTargets.shadowWidth +
                            tx * mapTargets.shadowWidth / thumb.width];
            if (d >= 1.0f) continue;  // the clear's depth: no caster, black
            // The farthest caster stays a dark grey, apart from the black.
            float grey = 1.0f - 0.8f * (distance(d) - nearest) / range;
            setRgb(&thumb.rgb[(size_t(ty) * thumb.width + tx) * 3], grey, grey, grey);
        }
    }
}

}  // namespace

void indexColourOf(int index, bool caster, unsigned char rgb[3]) {
    if (!caster) {
        setRgb(rgb, 0.0f, 0.0f, 0.0f);
        return;
    }
    for (const Caster& c : kCasters) {
        if (index < c.first || index > c.last) continue;
        float shade = 1.0f;
        if (c.last > c.first) shade = 0.45f + 0.55f * (index - c.first) / float(c.last - c.first);
        setRgb(rgb, c.r * shade, c.g * shade, c.b * shade);
        return;
    }
    setRgb(rgb, 1.0f, 1.0f, 1.0f);
}

void thumbnailRect(int light, int& x, int& y, int& width, int& height) {
    width = thumbnailWidth();
    height = mapTargets.shadowWidth > 0 ? width * mapTargets.shadowHeight / mapTargets.shadowWidth
                                        : width;
    x = kMapsMargin + light * (width + kMapsMargin);
    y = kMapsMargin + kTextHeight + 2;
}

void captureIndexMaps(bool depthMaps) {
    if (mapTargets.shadowWidth <= 0 || mapTargets.shadowHeight <= 0) return;
    int x, y, width, height;
    thumbnailRect(0, x, y, width, height);
    if (width <= 0 || height <= 0) return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<float> alpha(size_t(mapTargets.shadowWidth) * mapTargets.shadowHeight);  // or depth
    for (int light = 0; light < sceneSettings.lightCount; ++light) {
        Thumbnail& thumb = captures.thumbnails[light];
        thumb.width = width;
        thumb.height = height;
        thumb.rgb.assign(size_t(width) * height * 3, 0);
        if (depthMaps) {
            glBindTexture(GL_TEXTURE_2D, mapTargets.depthTextures[light]);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, alpha.data());
            fillDepthThumbnail(thumb, alpha);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, mapTargets.shadowTextures[light]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_FLOAT, alpha.data());
        for (int ty = 0; ty < height; ++ty) {
            int my = ty * mapTargets.shadowHeight / height;
            for (int tx = 0; tx < width; ++tx) {
                int mx = tx * mapTargets.shadowWidth / width;
                // Each map starts from alpha 0 and no caster has index 0.
                int index = static_cast<int>(std::lround(
                    alpha[size_t(my) * mapTargets.shadowWidth + mx] / caps.alphaIndexStep));
                indexColourOf(index, index != 0, &thumb.rgb[(size_t(ty) * width + tx) * 3]);
            }
        }
    }
    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, bound);
}

void drawIndexMaps(bool depthMaps) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    applyPassState(kThumbnailsState);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glViewport(0, 0, startup.windowWidth, startup.windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, startup.windowWidth, 0.0, startup.windowHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, 1.0f);

    int textY = kMapsMargin;
    if (!shadowing.shadowsOn || !caps.shadowMappingSupported) {
        glColor3f(1.0f, 1.0f, 1.0f);
        drawText("Shadow Mapping Off", kMapsMargin, textY + 2);
    } else {
        int top = kMapsMargin;
        for (int light = 0; light < sceneSettings.lightCount; ++light) {
            int x, y, width, height;
            thumbnailRect(light, x, y, width, height);
            const Thumbnail& thumb = captures.thumbnails[light];
            if (thumb.width > 0 && !thumb.rgb.empty()) {
                glRasterPos2i(x, y);
                glDrawPixels(thumb.width, thumb.height, GL_RGB, GL_UNSIGNED_BYTE, thumb.rgb.data());
            }
            char number[2] = {static_cast<char>('0' + light), '\0'};
            glColor3f(1.0f, 1.0f, 1.0f);
            drawText(number, x + width / 2 - kCharWidth / 2, textY + 2);
            if (y + height > top) top = y + height;
        }
        // The legend once, above the captures.thumbnails: a swatch and a name each,
        // on a further row up where a narrow window would cut an entry off.
        int legendX = kMapsMargin;
        int legendY = top + kMapsMargin;
        // Depth maps have no casters to tell apart: one line says what the grey means.
        if (depthMaps) {
            glColor3f(1.0f, 1.0f, 1.0f);
            drawText(kDepthLegend, legendX, legendY);
        }
        const int entries = depthMaps ? 0 : int(std::size(kCasters));
        for (int i = 0; i < entries; ++i) {
            const Caster& entry = kCasters[i];
            int entryWidth = 12 + kCharWidth * static_cast<int>(std::strlen(entry.name));
            if (legendX > kMapsMargin && legendX + entryWidth > startup.windowWidth - kMapsMargin) {
                legendX = kMapsMargin;
                legendY += kTextHeight + 2;
            }
            unsigned char rgb[3];
            indexColourOf((entry.first + entry.last) / 2, true, rgb);
            glColor3ub(rgb[0], rgb[1], rgb[2]);
            glRecti(legendX, legendY, legendX + 9, legendY + 9);
            glColor3f(1.0f, 1.0f, 1.0f);
            drawText(entry.name, legendX + 12, legendY);
            legendX += entryWidth + 10;
        }
    }
    glPopClientAttrib();
    glPopAttrib();
}
