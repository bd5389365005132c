#pragma once

// The primary screen's size in pixels (the screen's horizontal and vertical
// resolution); false where there is no screen (the host tree).
bool primaryScreenSize(int &width, int &height);
