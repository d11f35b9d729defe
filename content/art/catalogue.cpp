/*
 * Builds the picture list by passing one vector through each group, so call order is list order.
 */
#include "content/art/catalogue.h"

namespace art {

std::vector<PictureRecipe> pictureRecipes() {
    std::vector<PictureRecipe> out;
    addLetteringRecipes(out);
    addSkyRecipes(out);
    addEnvironmentRecipes(out);
    addGlowRecipes(out);
    addSurfaceRecipes(out);
    addHeightmapRecipe(out);
    return out;
}

}  // namespace art
