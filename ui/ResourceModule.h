#pragma once

#include <QIcon>
#include <QPixmap>

// The module the game's pictures are loaded from, by resource number: keyboard bitmaps
// (101, 200-212) and the application icon (128).
class ResourceModule {
public:
    // A null pixmap when the module has no bitmap of that number.
    QPixmap LoadBitmap(int id) const;
    // All sizes of an icon group; a null icon when there is none.
    QIcon LoadIcon(int id) const;
};
