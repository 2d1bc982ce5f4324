// What the desktop the window is shown on lets a window do to itself. A Wayland
// compositor neither keeps a client's window on top nor lets it change its frame
// in place; an X window manager keeps a window on top when it says so.
#pragma once

namespace tavelin {

struct DesktopAbilities {
  // The window can ask to be kept above the others and be kept there.
  bool staysOnTop = true;
  // The window's frame can change while it is on screen; else the window is made anew.
  bool changesFrameInPlace = true;
  // The window can put itself where it was; else the desktop places it.
  bool placesItself = true;
  // A tool window (the small caption) can be minimized; else it is minimized as a normal one.
  bool minimizesToolWindows = true;
};

// Of the desktop Qt shows the windows on, asked once it runs.
DesktopAbilities desktopAbilities();

}  // namespace tavelin
