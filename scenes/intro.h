// Switches of the intro scene, for checks from outside it.
#pragma once

// The cheaper ways the scene draws, each on unless a test turns it off to
// compare against the picture drawn the exact way.
struct IntroShortcuts {
    bool croppedCreditFlares = true;  // cloud sprites leave out their dark border
};
void setIntroShortcuts(const IntroShortcuts& shortcuts);
