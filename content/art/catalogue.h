// The list of every file the show loads, each with the recipe that makes it.
#pragma once

#include "content/art/model3ds_writer.h"
#include "content/art/picture.h"

#include <functional>
#include <string>
#include <vector>

namespace art {

struct PictureRecipe {
    std::string file;  // name inside data/, e.g. "flare.jpg"
    std::function<Picture()> make;
};

struct ModelRecipe {
    std::string file;  // e.g. "arena.3ds"
    std::function<ModelSpec()> make;
};

// Every picture and model, in a fixed order.
std::vector<PictureRecipe> pictureRecipes();
std::vector<ModelRecipe> modelRecipes();

// The recipes, one file of art per group (defined in their own units).
void addSkyRecipes(std::vector<PictureRecipe>& out);
void addEnvironmentRecipes(std::vector<PictureRecipe>& out);
void addGlowRecipes(std::vector<PictureRecipe>& out);
void addSurfaceRecipes(std::vector<PictureRecipe>& out);
void addLetteringRecipes(std::vector<PictureRecipe>& out);
void addHeightmapRecipe(std::vector<PictureRecipe>& out);

}  // namespace art
