#pragma once

#include "toolkit/PaletteList.h"

#include <memory>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <set>
#include <string>

class ThumbnailLoader;

// The cover list of the film page: a cover thumbnail at the left of each row and cells
// written as cover captions (one word-wrapped line, or two lines split at a line feed, each
// read with the caption tokenizer: whole-line font and colour, "<stars>N").
// Thumbnails are decoded once per picture file, at the size they are drawn, on a worker
// thread; a row whose thumbnail is not ready yet is drawn without it and repainted later.
class CoverList : public PaletteList
{
public:
    explicit CoverList(QWidget* parent = nullptr);
    ~CoverList() override;

    // The picture file of an item (empty for none). Setting the path an item already has
    // decodes the picture again, so a replaced cover file shows.
    bool SetPicturePath(int item, const std::string& path);
    std::string PicturePath(int item) const;

    std::string PlainText(int item, int column) const override;
    int CellTextWidth(const std::string& text, int column) const override;

    QColor evenRow{255, 255, 255};
    QColor oddRow{243, 246, 250};
    QColor linkColour;
    QColor captionText{0, 0, 0};
    QImage starStrip; // 16-px images: a star, then the icon for no rating; null: the palette's
    bool decodeInBackground = true;

    // The thumbnail box: 32×32 px, 4 px inside the row's top-left corner.
    static constexpr int kThumbBox = 32;
    // Size of a picture scaled to fit the box without enlarging.
    static QSize ThumbnailSize(const QSize& picture);
    // Where a thumbnail of that size is drawn in a row: centred in the box.
    static QRect ThumbnailRect(const QRect& row, const QSize& thumbnail);
    // Reads a picture file straight at its thumbnail size; null when it cannot be read.
    static QImage LoadThumbnail(const QString& path);

    // The cached thumbnail of a file (decoded now when it is not cached yet).
    QImage Thumbnail(const std::string& path);
    // Thumbnails asked for and not delivered yet.
    int PendingThumbnails() const { return static_cast<int>(m_pending.size()); }

protected:
    void DrawRow(DrawSurface& surface, const RowPaint& row) const override;

private:
    // A cached thumbnail; null when there is none yet, or when the file cannot be read.
    const QImage* CachedThumbnail(const std::string& path) const;
    void Deliver(const std::string& path, const QImage& thumbnail);
    void DrawCaption(DrawSurface& surface, const std::string& line, const QRect& rect, unsigned format,
                     bool selected) const;

    mutable QHash<QString, QImage> m_thumbnails;
    mutable std::set<std::string> m_pending;
    mutable std::unique_ptr<ThumbnailLoader> m_loader;
};

// Drawn rating pictures: two 16-px images, a star and the icon for no rating. Used when
// neither the list nor the palette has a strip.
const QImage& DefaultStarStrip();
