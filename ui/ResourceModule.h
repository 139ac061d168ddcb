#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <string_view>

// The module the game's pictures are loaded from, by resource number: keyboard bitmaps
// (101, 200-212) of one language's picture set and the application icon (128).
class ResourceModule {
public:
    // `pictureSet`: the folder of the keyboard bitmaps under :/bitmaps (empty: the Japanese ones).
    explicit ResourceModule(std::string_view pictureSet = {});

    // A null pixmap when the module has no bitmap of that number.
    QPixmap LoadBitmap(int id) const;
    // All sizes of an icon group; a null icon when there is none.
    QIcon LoadIcon(int id) const;

private:
    QString m_bitmaps;  // the folder, ending in a slash
};
