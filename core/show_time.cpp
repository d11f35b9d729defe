/*
 * Defines the shared show time, 0 until it is first set.
 */
#include "core/show_time.h"

SceneTime sceneTime = 0.0f;
