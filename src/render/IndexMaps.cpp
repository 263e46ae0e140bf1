// The index-map view. The capture runs inside the shadow-map pass, so
// its read-back happens only when the maps were re-rendered; drawing is a
// few pixel rectangles and bitmap texts per frame.
#include "render/IndexMaps.h"

#include <GL/glut.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "render/ShadowMaps.h"
#include "scene/DisplayLists.h"
#include "scene/ObjectLists.h"

int showIndexMaps = 0;

namespace {

struct Thumbnail {
    int width = 0, height = 0;       // thumbnail size when captured
    std::vector<unsigned char> rgb;  // rows bottom first
};
Thumbnail thumbnails[4];

struct LegendEntry {
    const char* name;
    int index;
};
const LegendEntry kLegend[] = {
    {"Floor", kFloorIndex},
    {"Compound", kCompoundBaseIndex + 3},
    {"Icosahedron", kIcosahedronIndex},
    {"Cone", kTruncatedConeIndex},
    {"Sphere", kGeodesicSphereIndex},
};

constexpr int kTextHeight = 13;  // GLUT_BITMAP_8_BY_13
constexpr int kCharWidth = 8;

void setRgb(unsigned char rgb[3], float r, float g, float b) {
    rgb[0] = static_cast<unsigned char>(r * 255.0f + 0.5f);
    rgb[1] = static_cast<unsigned char>(g * 255.0f + 0.5f);
    rgb[2] = static_cast<unsigned char>(b * 255.0f + 0.5f);
}

void drawText(const char* text, int x, int y) {
    glRasterPos2i(x, y);
    for (const char* c = text; *c; ++c) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, *c);
}

int thumbnailWidth() {
    int fit = (windowWidth - 5 * kMapsMargin) / 4;
    return fit < kMapsMaxThumb ? fit : kMapsMaxThumb;
}

}  // namespace

void indexColourOf(int index, bool caster, unsigned char rgb[3]) {
    if (!caster) {
        setRgb(rgb, 0.0f, 0.0f, 0.0f);
    } else if (index == kFloorIndex) {
        setRgb(rgb, 0.55f, 0.55f, 0.55f);
    } else if (index == kIcosahedronIndex) {
        setRgb(rgb, 0.2f, 0.45f, 1.0f);
    } else if (index == kTruncatedConeIndex) {
        setRgb(rgb, 0.2f, 0.85f, 0.25f);
    } else if (index == kGeodesicSphereIndex) {
        setRgb(rgb, 0.85f, 0.25f, 0.9f);
    } else if (index >= kCompoundBaseIndex && index < kCompoundBaseIndex + 7) {
        // The compound's seven parts: shades of one orange, dark to light.
        float shade = 0.45f + 0.55f * (index - kCompoundBaseIndex) / 6.0f;
        setRgb(rgb, shade, 0.55f * shade, 0.1f * shade);
    } else {
        setRgb(rgb, 1.0f, 1.0f, 1.0f);
    }
}

void thumbnailRect(int light, int& x, int& y, int& width, int& height) {
    width = thumbnailWidth();
    height = shadowWidth > 0 ? width * shadowHeight / shadowWidth : width;
    x = kMapsMargin + light * (width + kMapsMargin);
    y = kMapsMargin + kTextHeight + 2;
}

// Leaves the pack alignment as it was.
void captureIndexMap(int light) {
    if (shadowWidth <= 0 || shadowHeight <= 0) return;
    int x, y, width, height;
    thumbnailRect(light, x, y, width, height);
    if (width <= 0 || height <= 0) return;
    std::vector<float> alpha(size_t(shadowWidth) * shadowHeight);
    std::vector<float> depth(alpha.size());
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, shadowWidth, shadowHeight, GL_ALPHA, GL_FLOAT, alpha.data());
    glReadPixels(0, 0, shadowWidth, shadowHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glPopClientAttrib();

    Thumbnail& thumb = thumbnails[light];
    thumb.width = width;
    thumb.height = height;
    thumb.rgb.assign(size_t(width) * height * 3, 0);
    for (int ty = 0; ty < height; ++ty) {
        int my = ty * shadowHeight / height;
        for (int tx = 0; tx < width; ++tx) {
            int mx = tx * shadowWidth / width;
            size_t texel = size_t(my) * shadowWidth + mx;
            // The depth clear leaves 1 where the light saw no caster.
            bool caster = depth[texel] < 1.0f;
            int index = static_cast<int>(std::lround(alpha[texel] / alphaIndexStep));
            indexColourOf(index, caster, &thumb.rgb[(size_t(ty) * width + tx) * 3]);
        }
    }
}

// Leaves the identity in both matrices with the model-view selected, the
// colour mask at red, green and blue without alpha (the scene's stored
// alpha stays), and the primary unit active; the rest is restored.
void drawIndexMaps() {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    selectTextureUnit(projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, windowWidth, 0.0, windowHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, 1.0f);

    int textY = kMapsMargin;
    if (!shadowsOn || !shadowMappingSupported) {
        glColor3f(1.0f, 1.0f, 1.0f);
        drawText("Shadow Mapping Off", kMapsMargin, textY + 2);
    } else {
        int top = kMapsMargin;
        for (int light = 0; light < lightCount; ++light) {
            int x, y, width, height;
            thumbnailRect(light, x, y, width, height);
            const Thumbnail& thumb = thumbnails[light];
            if (thumb.width > 0 && !thumb.rgb.empty()) {
                glRasterPos2i(x, y);
                glDrawPixels(thumb.width, thumb.height, GL_RGB, GL_UNSIGNED_BYTE, thumb.rgb.data());
            }
            char number[2] = {static_cast<char>('0' + light), '\0'};
            glColor3f(1.0f, 1.0f, 1.0f);
            drawText(number, x + width / 2 - kCharWidth / 2, textY + 2);
            if (y + height > top) top = y + height;
        }
        // The legend once, above the thumbnails: a swatch and a name each,
        // on a further row up where a narrow window would cut an entry off.
        int legendX = kMapsMargin;
        int legendY = top + kMapsMargin;
        for (const LegendEntry& entry : kLegend) {
            int entryWidth = 12 + kCharWidth * static_cast<int>(std::strlen(entry.name));
            if (legendX > kMapsMargin &&
                legendX + entryWidth > windowWidth - kMapsMargin) {
                legendX = kMapsMargin;
                legendY += kTextHeight + 2;
            }
            unsigned char rgb[3];
            indexColourOf(entry.index, true, rgb);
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
