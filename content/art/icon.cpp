#include "content/art/icon.h"

#include "content/art/catalogue.h"

#include <cmath>
#include <stdexcept>

namespace art {

namespace {

// The title picture, made by its recipe in the catalogue so the icon always
// shows the lettering the show does.
Picture titlePicture() {
    for (const PictureRecipe& recipe : pictureRecipes()) {
        if (recipe.file == "title.jpg") {
            return recipe.make();
        }
    }
    throw std::logic_error("the catalogue has no title.jpg");
}

}  // namespace

float brightnessCentreRow(const Picture& picture) {
    double weighted = 0.0, total = 0.0;
    for (int y = 0; y < picture.size; ++y) {
        for (int x = 0; x < picture.size; ++x) {
            const Color& c = picture.at(x, y);
            const double brightness = c.r + c.g + c.b;
            weighted += brightness * (y + 0.5);
            total += brightness;
        }
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : picture.size * 0.5f;
}

// The title's lettering sits in the upper part of its picture, where the
// flight shows it; an icon reads best with the word across its middle. The
// title fades to black at its borders, so the shifted picture has no edge.
Picture programIcon(int size) {
    const Picture title = titlePicture();
    const int shift = static_cast<int>(std::lround(title.size * 0.5f - brightnessCentreRow(title)));
    Picture centred(title.size);
    paste(centred, title, 0, shift, Blend::Add);
    return resize(centred, size);
}

}  // namespace art
