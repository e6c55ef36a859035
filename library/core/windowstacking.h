#pragma once
// Windows as the window manager stacks them and draws their frames: a window
// kept on top of the program's others gives way to the dialogs and messages
// that the program shows meanwhile, and a window can go without minimise and
// maximise boxes under every window manager.

class QWidget;

// While the window is shown with the stay-on-top style, every modal window
// and every window of the dialog kinds (dialogs, tool windows such as the
// message window) that the program shows belongs to it for the window
// manager (is transient for it): the manager then keeps that window above
// it, in its layer, wherever the two stand. A window that already belongs to
// it, or to a window that does, is left as it is, and so is a window that it
// belongs to itself. What such a window belonged to comes back when it
// closes, or when this window hides. Lasts as long as the window. A modal
// window of the plain window kind cannot belong to another for the window
// manager and would stay below.
void KeepDialogsAbove(QWidget *window);

// The window's frame offers no minimise and no maximise box. Flags without
// those boxes ask for that, but some window managers (openbox among them)
// read no such wish and give both boxes to every window of the normal,
// dialog and utility kinds: to them the window is a tool bar, which gets
// neither. Whether the close box shows stays with the flags and the window
// manager.
void DropMinimiseAndMaximise(QWidget *window);
