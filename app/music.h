// The soundtrack: "music.mp3" streamed from the start of the show.
#pragma once

// Checks the sound library, starts it and opens "music.mp3" as a stream.
bool openMusic();

// Starts the opened stream, `fromSeconds` into it; on failure the sound
// library is shut down.
bool startMusic(double fromSeconds = 0.0);

// Closes the stream, then the sound library.
void stopMusic();
