// Full-screen fade overlays that the timeline lays over the scenes.
#pragma once

// Full-screen overlays: alpha = (t - start) / duration, or 1 minus that when
// `rising` is false; the pipeline clamps it above 1, and at 0 or below the
// overlay is not drawn. white adds, black blends.
void whiteFade(bool rising, float duration, float t, float start);
void blackFade(bool rising, float duration, float t, float start);
