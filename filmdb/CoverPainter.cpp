/*
 * Paints a cover from a film's facts into an image in memory and returns it as JPEG bytes. The
 * sizes of margins, bands and fonts are fractions of the width and height, so the same layout
 * serves a thumbnail and a large cover.
 */
#include "filmdb/CoverPainter.h"

#include <mutex>
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

std::string PaintCover(const CatalogueFilm& film, int width, int height)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);

    QImage image(width, height, QImage::Format_RGB32);
    // Id 10 gives 470 % 360 = hue 110. As 47 and 360 share no divisor, 360 consecutive ids get 360
    // different hues.
    const int hue = static_cast<int>((film.id * 47u) % 360u);
    const QColor base = QColor::fromHsv(hue, 150, 120);
    image.fill(base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int margin = width / 14;
    // A lighter band at the top and a frame give the card its look.
    p.fillRect(QRect(0, 0, width, height / 9), base.lighter(140));
    p.setPen(QPen(base.lighter(170), width / 100 + 1));
    p.drawRect(QRect(margin / 2, margin / 2, width - margin, height - margin));

    const QString title = QString::fromStdString(film.title);
    QFont titleFont("Liberation Sans");
    titleFont.setBold(true);
    const QRect titleRect(margin, height / 5, width - 2 * margin, height / 2);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    // The largest size at which the title fits, so that short titles stay legible as thumbnails.
    for (int size = width / 5; size >= width / 20; size -= 2) {
        titleFont.setPixelSize(size);
        p.setFont(titleFont);
        const QRect needed = p.boundingRect(titleRect, flags, title);
        if (needed.width() <= titleRect.width() && needed.height() <= titleRect.height())
            break;
    }
    p.setPen(Qt::white);
    p.drawText(titleRect, flags, title);

    QFont small("Liberation Sans");
    small.setPixelSize(width / 16);
    p.setFont(small);
    p.setPen(base.lighter(190));
    if (film.year)
        p.drawText(QRect(margin, height * 3 / 4, width - 2 * margin, height / 12), Qt::AlignHCenter,
                   QString::number(film.year));
    if (!film.director.empty())
        p.drawText(QRect(margin, height * 3 / 4 + height / 12, width - 2 * margin, height / 12),
                   Qt::AlignHCenter | Qt::TextSingleLine, QString::fromStdString(film.director));
    // The painter must let go of the image before it is encoded.
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}
