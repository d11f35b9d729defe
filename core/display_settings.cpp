/*
 * Defines the one settings object, holding its defaults until something assigns it.
 */
#include "core/display_settings.h"

DisplaySettings displaySettings;
