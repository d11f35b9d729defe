#include "app/music.h"

// Not wired to the sound library yet: there is no soundtrack to play.
bool openMusic() {
    return true;
}

bool startMusic() {
    return true;
}

void stopMusic() {
}
