/*
 * Paints rows made of a cover thumbnail and tagged captions, and keeps picture decoding off the
 * GUI thread. While painting, DrawRow looks a picture up in the cache; a miss is noted in the
 * pending set and queued with the loader. The worker decodes it and posts the image back to the
 * GUI thread, where Deliver caches it and repaints, so the next paint finds it. The cache and the
 * pending set have no lock because the worker never touches them: the two threads share just the
 * loader's queue and stop flag, under its mutex.
 */
#include "toolkit/CoverList.h"

#include "platform/MarkupText.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <thread>

// Decodes thumbnails on a thread of its own, newest request first; the oldest requests are
// dropped when more are waiting than can be in view, so fast scrolling never queues up work
// for rows long gone.
class ThumbnailLoader
{
public:
    using Done = std::function<void(const std::string& path, const QImage& thumbnail)>;

    // The callback runs on the worker thread, so it must not touch widgets directly.
    explicit ThumbnailLoader(Done done) : m_done(std::move(done)), m_thread([this] { Run(); }) {}
    ~ThumbnailLoader()
    {
        {
            // Setting the flag under the mutex keeps it from slipping in between the worker's test
            // of the condition and its going to sleep, where the wake-up would be lost.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // Waits for a decode in progress to finish; requests still queued are abandoned.
        m_thread.join();
    }

    // Queues a file; returns the requests dropped to make room.
    std::vector<std::string> Request(const std::string& path)
    {
        std::vector<std::string> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(path);
            // With 200 requests waiting, the 201st pushes out the one at the front, the oldest.
            // The caller has to forget the returned paths, or it would wait for deliveries that
            // never come.
            while (m_queue.size() > kMaxWaiting) {
                dropped.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }
        m_wake.notify_one();
        return dropped;
    }

private:
    // The file being decoded is not counted, since Run takes it off the queue first.
    static constexpr size_t kMaxWaiting = 200;

    void Run()
    {
        for (;;) {
            std::string path;
            {
                // The lock covers just the wait and the pop. Held during the decode, it would
                // block Request, and with it painting, for as long as a picture takes.
                std::unique_lock<std::mutex> lock(m_mutex);
                // The condition is tested again after each wake-up, so a spurious one does no harm
                // and a request queued before the wait began is not missed.
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    return;
                // Requests are added at the back, so taking from the back serves the rows scrolled
                // to last.
                path = std::move(m_queue.back());
                m_queue.pop_back();
            }
            // An unreadable file is reported too, with a null image, so that its path does not
            // stay pending.
            m_done(path, CoverList::LoadThumbnail(QString::fromStdString(path)));
        }
    }

    Done m_done;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_queue;
    bool m_stop = false;
    std::thread m_thread; // last: starts when everything above is ready
};

namespace {

// A format other than right or centre counts as left.
unsigned ColumnAlign(int format)
{
    return format == kColumnRight ? DT::RIGHT : format == kColumnCentre ? DT::CENTER : DT::LEFT;
}

QImage MakeStarStrip()
{
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath star;
    // Ten points 36 degrees apart alternate between the tips (radius 7.5) and the notches (3.2).
    // The angle starts at -90 degrees, which is up because y grows downwards: point 0 is the top
    // tip at (8, 1), point 1 the notch near (9.9, 5.9).
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 7.5 : 3.2;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(190, 120, 0), 1));
    p.setBrush(QColor(255, 196, 0));
    p.drawPath(star);
    // The same path moved one image to the right, in outline only, gives the icon for no rating.
    p.translate(16, 0);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(star);
    return strip;
}

} // namespace

const QImage& DefaultStarStrip()
{
    // Painted at the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const QImage strip = MakeStarStrip();
    return strip;
}

CoverList::CoverList(QWidget* parent) : PaletteList(parent), linkColour(Palette().linkColour)
{
    // The 32 px thumbnail box plus 4 px above and below.
    SetRowHeight(40);
}

CoverList::~CoverList()
{
    // The loader's callback holds a plain pointer to this list, so the worker has to end while the
    // list still exists. Calls it has already posted are discarded by Qt together with their
    // receiver.
    m_loader.reset(); // joins the worker before the control goes
}

// --- thumbnails ------------------------------------------------------------

QSize CoverList::ThumbnailSize(const QSize& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    // The tighter side decides: a 600×900 cover gets min(0.053, 0.036) and becomes 21×32. For a
    // very flat picture such as 1000×10 the height would round to 0, hence the minimum of 1 below.
    const double scale = std::min(double(kThumbBox) / picture.width(), double(kThumbBox) / picture.height());
    if (scale >= 1)
        return picture;
    return QSize(std::max(1, static_cast<int>(std::lround(picture.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(picture.height() * scale))));
}

QRect CoverList::ThumbnailRect(const QRect& row, const QSize& thumbnail)
{
    // A 21×32 thumbnail in a row at (0, 0) lands at (9, 4): the 11 px left over are halved and
    // rounded down to 5.
    const QPoint box = row.topLeft() + QPoint(4, 4);
    return QRect(box.x() + (kThumbBox - thumbnail.width()) / 2,
                 box.y() + (kThumbBox - thumbnail.height()) / 2, thumbnail.width(), thumbnail.height());
}

// Uses nothing but its own locals, so the worker and the GUI thread may both call it.
QImage CoverList::LoadThumbnail(const QString& path)
{
    QImageReader reader(path);
    QImage image;
    // The size usually comes from the file's header without decoding the pixels. Where the format
    // does not tell it, the picture is read in full and scaled afterwards.
    const QSize size = reader.size();
    if (size.isValid()) {
        const QSize target = ThumbnailSize(size);
        if (target != size)
            reader.setScaledSize(target); // JPEG decodes straight at a reduced scale
        image = reader.read();
    } else {
        image = reader.read();
    }
    if (image.isNull())
        return {};
    // Measured again on the image actually read, which covers the full-size read above and leaves
    // an image that already fits unscaled.
    const QSize target = ThumbnailSize(image.size());
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format QPainter blends fastest, converted here once instead of at each paint.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage* CoverList::CachedThumbnail(const std::string& path) const
{
    // A file that could not be read has an entry too: the result is then a pointer to a null
    // image, not a null pointer, and DrawRow relies on that difference. The pointer refers into
    // the hash, so use it before the next insert or remove.
    auto it = m_thumbnails.constFind(QString::fromStdString(path));
    return it == m_thumbnails.constEnd() ? nullptr : &it.value();
}

QImage CoverList::Thumbnail(const std::string& path)
{
    if (const QImage* cached = CachedThumbnail(path))
        return *cached;
    QImage thumbnail = LoadThumbnail(QString::fromStdString(path));
    // A failed read is stored as well, so the file is not tried again at the next call.
    m_thumbnails.insert(QString::fromStdString(path), thumbnail);
    return thumbnail;
}

void CoverList::Deliver(const std::string& path, const QImage& thumbnail)
{
    // Runs on the GUI thread through the queued call made in DrawRow. Several rows may show the
    // same file, so the whole viewport is repainted rather than one row.
    m_pending.erase(path);
    m_thumbnails.insert(QString::fromStdString(path), thumbnail);
    viewport()->update();
}

bool CoverList::SetPicturePath(int item, const std::string& path)
{
    ListItem* row = MutableItem(item);
    if (!row)
        return false;
    // Dropping the cache entry makes the next paint decode the file again. A different path leaves
    // the old entry alone, as other rows may still show that file.
    if (row->picture == path && !path.empty())
        m_thumbnails.remove(QString::fromStdString(path));
    row->picture = path;
    viewport()->update();
    return true;
}

std::string CoverList::PicturePath(int item) const
{
    const ListItem* row = Item(item);
    return row ? row->picture : std::string();
}

// --- texts -----------------------------------------------------------------

std::string CoverList::PlainText(int item, int column) const
{
    // Unescaping comes last, so characters it produces are not taken for tags.
    return UnescapeMarkup(PlainTextCaption(ItemText(item, column)));
}

int CoverList::CellTextWidth(const std::string& text, int column) const
{
    // Bold and big text is wider than the list font, so it is measured here with the changed font;
    // other cells go to the base class.
    const bool big = text.find("<big>") != std::string::npos;
    const bool bold = text.find("<b>") != std::string::npos;
    if (!big && !bold)
        return PaletteList::CellTextWidth(PlainTextListCell(text), column);
    FontDesc font = ListFont();
    if (big)
        font.tenthPoints += 20;
    font.bold = bold;
    const int width =
        QFontMetrics(font.ToQFont(), this).horizontalAdvance(DrawSurface::ShownText(PlainTextCaption(text)));
    // The first column also holds the thumbnail, whose box ends 36 px into the row (4 + 32).
    return width + (column == 0 ? 36 : 0);
}

// --- painting --------------------------------------------------------------

void CoverList::DrawCaption(DrawSurface& surface, const std::string& line, const QRect& rect,
                                unsigned format, bool selected) const
{
    FontDesc font = ListFont();
    QColor colour = captionText;
    bool stars = false;
    std::string text;
    // Tags only change the state used after the loop, where the text is drawn once. A tag
    // therefore styles the whole line wherever it stands, and the last colour tag wins.
    for (const MarkupToken& token : TokenizeCaption(line)) {
        switch (token.kind) {
        case CaptionTag::Word:
            text += token.text;
            break;
        case CaptionTag::Bold:
            font.bold = true;
            break;
        case CaptionTag::Underline:
            font.underline = true;
            break;
        case CaptionTag::Link:
            colour = linkColour;
            font.underline = true;
            break;
        case CaptionTag::Big:
            font.tenthPoints = 100;
            break;
        case CaptionTag::Red:
            colour = QColor(CaptionColour::Red.r, CaptionColour::Red.g, CaptionColour::Red.b);
            break;
        case CaptionTag::Green:
            colour = QColor(CaptionColour::Green.r, CaptionColour::Green.g, CaptionColour::Green.b);
            break;
        case CaptionTag::Black:
            colour = QColor(CaptionColour::Black.r, CaptionColour::Black.g, CaptionColour::Black.b);
            break;
        case CaptionTag::Gray:
            colour = QColor(CaptionColour::Gray.r, CaptionColour::Gray.g, CaptionColour::Gray.b);
            break;
        case CaptionTag::Stars:
            stars = true;
            break;
        }
    }
    // A stars caption draws icons and no text; the words collected above serve as the number.
    // "<stars>3" gives three stars at 0, 16 and 32 px, 9 is cut to five, and 0 gives the single
    // icon for no rating. The loop also ends at the first icon that would start beyond the
    // caption.
    if (stars) {
        const QImage& strip = !starStrip.isNull()        ? starStrip
                              : !Palette().stars.isNull() ? Palette().stars
                                                          : DefaultStarStrip();
        const int n = ReadTagNumber(text);
        const QImage icon = IconFromStrip(strip, n > 0 ? 0 : 1, 16);
        // In a narrow column the stars stop at the caption's edge.
        QPainter& painter = surface.Painter();
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        for (int i = 0; i < (n > 0 ? std::min(n, 5) : 1) && i * 16 < rect.width(); ++i)
            surface.DrawImage(QPoint(rect.left() + i * 16, rect.top()), icon);
        painter.restore();
        return;
    }
    surface.SetFont(font);
    // The selection colour overrides a colour set by a tag, and NOPREFIX keeps an ampersand in a
    // title as a character.
    surface.DrawText(text, rect, format | DT::NOPREFIX, selected ? selectionText : colour);
}

void CoverList::DrawRow(DrawSurface& surface, const RowPaint& row) const
{
    // The item is not checked, so the caller must pass the row of an existing item.
    const ListItem& item = *Item(row.item);
    surface.FillRect(row.rect, row.selected ? selectionBackground : row.item % 2 == 0 ? evenRow : oddRow);

    if (!item.picture.empty()) {
        const QImage* thumbnail = CachedThumbnail(item.picture);
        // With background decoding off, the file is read during the paint. The lookup is repeated
        // because the earlier one found nothing.
        if (!thumbnail && !decodeInBackground) {
            m_thumbnails.insert(QString::fromStdString(item.picture),
                                LoadThumbnail(QString::fromStdString(item.picture)));
            thumbnail = CachedThumbnail(item.picture);
        }
        if (thumbnail && !thumbnail->isNull()) {
            surface.DrawImage(ThumbnailRect(row.rect, thumbnail->size()).topLeft(), *thumbnail);
        } else if (!thumbnail && m_pending.insert(item.picture).second) {
            // Reached only when the path was not pending yet, so repaints while a decode runs do
            // not queue it twice. An unreadable file has a cached null image and does not get
            // here. The thread is created with the first picture needed.
            if (!m_loader) {
                auto* self = const_cast<CoverList*>(this);
                m_loader =
                    std::make_unique<ThumbnailLoader>([self](const std::string& path, const QImage& image) {
                        // Called on the worker. The queued call carries copies of the path and
                        // image and runs Deliver from the GUI thread's event loop.
                        QMetaObject::invokeMethod(
                            self, [self, path, image] { self->Deliver(path, image); }, Qt::QueuedConnection);
                    });
            }
            for (const std::string& dropped : m_loader->Request(item.picture))
                m_pending.erase(dropped);
        }
    }

    for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
        QRect cell = row.cells[c];
        // Leaves room for the thumbnail: with the margin below, the first column's text starts 44
        // px into the row.
        if (c == 0)
            cell.setLeft(row.rect.left() + 40);
        cell.adjust(4, 4, -4, -4);
        if (cell.width() <= 0 || cell.height() <= 0)
            continue;
        const std::string text = ItemText(row.item, c);
        const unsigned align = ColumnAlign(ColumnFormat(c));
        const size_t lineFeed = text.find('\n');
        if (lineFeed == std::string::npos) {
            DrawCaption(surface, text, cell, align | DT::WORDBREAK, row.selected);
            continue;
        }
        // The second line starts 14 px lower, or a line lower when the list font is taller.
        const int step = std::max(14, QFontMetrics(ListFont().ToQFont(), this).height());
        // Each part is read separately, so tags in the first line do not carry over to the second.
        DrawCaption(surface, text.substr(0, lineFeed), cell, align | DT::SINGLELINE | DT::END_ELLIPSIS,
                    row.selected);
        DrawCaption(surface, text.substr(lineFeed + 1), cell.adjusted(0, step, 0, 0),
                    align | DT::SINGLELINE | DT::END_ELLIPSIS, row.selected);
    }
}
