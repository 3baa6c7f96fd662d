#pragma once

// Plugs the format readers and writers of this library into the image
// object's load and save operations. The program calls it once at start.
void RegisterCodecs();
