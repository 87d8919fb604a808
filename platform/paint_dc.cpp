/*
 * Draws in the Windows GDI manner on top of QPainter. Pens, brushes and fonts are plain records; a
 * CDC points at the selected ones and translates them into painter settings at the moment of
 * selection. Text colours, the background mode and the current position stay in the CDC and are
 * read when something is drawn. A CDC without a target widget has no painter: its drawing calls
 * then do nothing visible, while selection, position and text measuring still work.
 */
#include "platform/paint_dc.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QSaveFile>
#include <QWidget>

#include "platform/qt_bridge.h"
#include "platform/wnd.h"

// Only the record changes here; a CDC that has this pen selected goes on drawing with the old
// settings until the pen is selected again.
bool CPen::CreatePen(int penStyle, int penWidth, COLORREF penColour) {
    style = penStyle;
    width = penWidth;
    colour = penColour;
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF c) {
    colour = c;
    hollow = false;
    return true;
}

// The unnamed arguments are accepted and dropped. The point size is cleared because ToQFont looks
// at it before the height, so one left from CreatePointFont would win.
bool CFont::CreateFont(int fontHeight, int, int, int, int fontWeight, bool fontItalic,
                       bool fontUnderline, bool fontStrikeOut, UINT, UINT, UINT, UINT, UINT family,
                       const char* face) {
    created = true;
    systemFixed = false;
    height = fontHeight;
    pointSize10 = 0;
    weight = fontWeight;
    italic = fontItalic;
    underline = fontUnderline;
    strikeOut = fontStrikeOut;
    pitchAndFamily = family;
    faceName = face ? face : "";
    return true;
}

// The size is in tenths of a point: 105 gives 10.5 points.
bool CFont::CreatePointFont(int size10, const char* face) {
    created = true;
    systemFixed = false;
    height = 0;
    pointSize10 = size10;
    faceName = face ? face : "";
    return true;
}

// An index other than SYSTEM_FIXED_FONT returns false and leaves the font as it was.
bool CFont::CreateStockObject(int stockFont) {
    if (stockFont != SYSTEM_FIXED_FONT) return false;
    *this = CFont();
    created = true;
    systemFixed = true;
    return true;
}

// Whatever the record leaves open comes from base, and a font that was never created is base
// itself. The system's fixed font is the exception: it takes nothing from base.
QFont ToQFont(const CFont& font, const QFont& base) {
    QFont f = base;
    if (!font.created) return f;
    if (font.systemFixed) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The high four bits name the family and the low two the pitch, so FF_MODERN with FIXED_PITCH,
    // 0x31, takes the Monospace case here and the fixed-pitch branch below.
    switch (font.pitchAndFamily & 0xF0) {
        case FF_ROMAN:
            f.setStyleHint(QFont::Serif);
            f.setFamily(QStringLiteral("Serif"));
            break;
        case FF_SWISS:
            f.setStyleHint(QFont::SansSerif);
            f.setFamily(QStringLiteral("Sans Serif"));
            break;
        case FF_MODERN:
            f.setStyleHint(QFont::Monospace);
            f.setFamily(QStringLiteral("Monospace"));
            break;
        default:
            break;
    }
    if ((font.pitchAndFamily & 0x3) == FIXED_PITCH) {
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    }
    // Set after the family so that a named face replaces the generic one; the style hint stays and
    // guides Qt's substitute when the face is not installed.
    if (!font.faceName.empty()) f.setFamily(ToQt(font.faceName));
    if (font.pointSize10 > 0) {
        f.setPointSizeF(font.pointSize10 / 10.0);
    } else if (font.height < 0) {
        // A negative height measures the characters alone, which is what Qt's pixel size means:
        // -16 becomes 16 pixels.
        f.setPixelSize(-font.height);
    } else if (font.height > 0) {
        // A positive height is the whole cell: ascent plus descent.
        f.setPixelSize(font.height);
        int cell = QFontMetrics(f).height();
        if (cell > 0 && cell != font.height) {
            // Scales the size by the ratio of wanted to measured cell: for height 20 and a cell of
            // 25, 20 * 20 / 25 gives 16. The floor of 1 is needed because Qt refuses a pixel size
            // of 0.
            f.setPixelSize(std::max(1, font.height * font.height / cell));
        }
    }
    // Weights collapse to two: 600 is drawn normal, 700 bold, and 0 keeps the weight of base.
    if (font.weight >= FW_BOLD) {
        f.setWeight(QFont::Bold);
    } else if (font.weight > 0) {
        f.setWeight(QFont::Normal);
    }
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

COLORREF GetSysColor(int index) {
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
        case COLOR_WINDOWTEXT:
            colour = palette.color(QPalette::WindowText);
            break;
        case COLOR_3DFACE:
            colour = palette.color(QPalette::Window);
            break;
        default:
            colour = palette.color(QPalette::Base);
            break;
    }
    return RGB(colour.red(), colour.green(), colour.blue());
}

// Qt normally lets a painter open on a widget only while that widget handles its paint event. The
// three Apply calls replace the painter's own defaults with the objects selected at the start, so
// those pointers must already be set.
CDC::CDC(QWidget* target) : target_(target) {
    if (target_) {
        painter_ = std::make_unique<QPainter>(target_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    ApplyPen();
    ApplyBrush();
    ApplyFont();
}

CDC::~CDC() {
    if (painter_) painter_->end();
}

void CDC::ApplyPen() {
    if (!painter_) return;
    QPen pen(ToQColor(pen_->colour));
    // A width of 0 or less is drawn one pixel wide.
    pen.setWidth(std::max(1, pen_->width));
    // Only thin pens are drawn dashed or dotted; wider ones are solid, as on Windows.
    bool thin = pen_->width <= 1;
    switch (pen_->style) {
        case PS_DASH:
            pen.setStyle(thin ? Qt::DashLine : Qt::SolidLine);
            break;
        case PS_DOT:
            pen.setStyle(thin ? Qt::DotLine : Qt::SolidLine);
            break;
        case PS_DASHDOT:
            pen.setStyle(thin ? Qt::DashDotLine : Qt::SolidLine);
            break;
        case PS_NULL:
            pen.setStyle(Qt::NoPen);
            break;
        default:
            pen.setStyle(Qt::SolidLine);
            break;
    }
    // Qt's default square cap would run half the pen's width past each end of a line.
    pen.setCapStyle(Qt::FlatCap);
    painter_->setPen(pen);
}

void CDC::ApplyBrush() {
    if (!painter_) return;
    if (brush_->hollow) {
        painter_->setBrush(Qt::NoBrush);
    } else {
        painter_->setBrush(QBrush(ToQColor(brush_->colour)));
    }
}

void CDC::ApplyFont() {
    if (!painter_) return;
    QFont base = target_ ? target_->font() : QApplication::font();
    painter_->setFont(ToQFont(*font_, base));
}

// The CDC keeps the pointer, so the pen must live as long as it is selected. The returned pointer
// lets the caller put the previous pen back; null changes nothing and just returns the current
// one. The brush and font versions work alike.
CPen* CDC::SelectObject(CPen* pen) {
    CPen* previous = pen_;
    if (pen) {
        pen_ = pen;
        ApplyPen();
    }
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = brush_;
    if (brush) {
        brush_ = brush;
        ApplyBrush();
    }
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* previous = font_;
    if (font) {
        font_ = font;
        ApplyFont();
    }
    return previous;
}

// SelectObject stores an address, so stock objects live in members of the CDC. There is one slot
// for brushes and one for pens, and each new choice overwrites its slot.
void CDC::SelectStockObject(int object) {
    switch (object) {
        case WHITE_BRUSH:
            stockBrush_ = CBrush(RGB(255, 255, 255));
            SelectObject(&stockBrush_);
            break;
        case BLACK_BRUSH:
            stockBrush_ = CBrush(RGB(0, 0, 0));
            SelectObject(&stockBrush_);
            break;
        case NULL_BRUSH:
            stockBrush_ = CBrush();
            stockBrush_.hollow = true;
            SelectObject(&stockBrush_);
            break;
        case WHITE_PEN:
            stockPen_ = CPen(PS_SOLID, 1, RGB(255, 255, 255));
            SelectObject(&stockPen_);
            break;
        case BLACK_PEN:
            stockPen_ = CPen(PS_SOLID, 1, RGB(0, 0, 0));
            SelectObject(&stockPen_);
            break;
        case NULL_PEN:
            stockPen_ = CPen(PS_NULL, 1, RGB(0, 0, 0));
            SelectObject(&stockPen_);
            break;
        default:
            break;
    }
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint previous = position_;
    position_ = CPoint(x, y);
    return previous;
}

// The position moves even without a painter, so a chain of calls continues from the right point.
bool CDC::LineTo(int x, int y) {
    if (painter_) painter_->drawLine(position_.x, position_.y, x, y);
    position_ = CPoint(x, y);
    return painter_ != nullptr;
}

bool CDC::Polyline(const CPoint* points, int count) {
    if (!painter_ || !points || count < 2) return false;
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) polygon.setPoint(i, points[i].x, points[i].y);
    painter_->drawPolyline(polygon);
    return true;
}

bool CDC::Polygon(const CPoint* points, int count) {
    if (!painter_ || !points || count < 3) return false;
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) polygon.setPoint(i, points[i].x, points[i].y);
    painter_->drawPolygon(polygon);
    return true;
}

// y is the top of the text, while Qt draws from the baseline, hence the added ascent.
bool CDC::TextOut(int x, int y, const std::string& text) {
    if (!painter_) return false;
    QString q = ToQt(text);
    QFontMetrics metrics(painter_->font());
    if (bkMode_ == OPAQUE) {
        painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(q), metrics.height()),
                           ToQColor(bkColour_));
    }
    // Qt colours text with the pen, so the selected pen is set aside and put back for the lines
    // that follow.
    QPen keep = painter_->pen();
    painter_->setPen(ToQColor(textColour_));
    painter_->drawText(x, y + metrics.ascent(), q);
    painter_->setPen(keep);
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!painter_) return false;
    // right and bottom lie outside the shape. Qt's one-pixel outline reaches one pixel beyond the
    // rectangle's size, so left 10 and right 20 give width 9 and cover pixels 10 to 19.
    painter_->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!painter_) return false;
    painter_->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

// Successive calls can only narrow the area; SelectClipRgn turns clipping off altogether.
void CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    if (painter_)
        painter_->setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
}

void CDC::SelectClipRgn(std::nullptr_t) {
    if (painter_) painter_->setClipping(false);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
    if (painter_)
        painter_->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                           ToQColor(colour));
}

bool CDC::SetPixel(int x, int y, COLORREF colour) {
    if (!painter_) return false;
    // Filling a one-pixel square keeps the result independent of the selected pen's width and
    // style.
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(colour));
    return true;
}

bool CDC::DrawIcon(int x, int y, HICON icon) {
    if (!painter_ || !icon) return false;
    painter_->drawPixmap(x, y, icon->pixmap);
    return true;
}

bool CDC::DrawRgbImage(double left, double top, double scale, uint32_t width, uint32_t height,
                       const uint8_t* rgb) {
    if (!painter_ || !rgb || width == 0 || height == 0) return false;
    // The image wraps rgb without copying it, so the buffer must stay valid until the drawing is
    // done. Rows are packed: the explicit stride makes a width of 5 take 15 bytes, where Qt would
    // otherwise expect rows aligned to 16.
    const QImage image(rgb, int(width), int(height), int(width) * 3, QImage::Format_RGB888);
    painter_->save();
    // Smoothing applies only when shrinking; enlarged pixels keep hard edges. The surrounding save
    // and restore confine the hint to this image.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter_->drawImage(QRectF(left, top, width * scale, height * scale), image,
                        QRectF(0, 0, width, height));
    painter_->restore();
    return true;
}

// Without a painter the font is built just as ApplyFont would build it. The height is that of the
// font, even for empty text.
CSize CDC::GetTextExtent(const std::string& text) const {
    QFont font = painter_ ? painter_->font()
                          : ToQFont(*font_, target_ ? target_->font() : QApplication::font());
    QFontMetrics metrics(font);
    return CSize(metrics.horizontalAdvance(ToQt(text)), metrics.height());
}

// Nothing needs applying here: TextOut reads the colours and the mode on each call.
COLORREF CDC::SetTextColor(COLORREF colour) {
    COLORREF previous = textColour_;
    textColour_ = colour;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    COLORREF previous = bkColour_;
    bkColour_ = colour;
    return previous;
}

int CDC::SetBkMode(int mode) {
    int previous = bkMode_;
    bkMode_ = mode;
    return previous;
}

int TextWidthInFont(CWnd* window, const CFont& font, const std::string& text) {
    const QWidget* widget = window ? window->GetWidget() : nullptr;
    const QFontMetrics metrics(ToQFont(font, widget ? widget->font() : QApplication::font()));
    return metrics.horizontalAdvance(ToQt(text));
}

CPaintDC::CPaintDC(CWnd* window) : CDC(window ? window->GetWidget() : nullptr) {}

bool SaveWindowImage(CWnd* window, const CRect& area, const std::string& path) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w || area.Width() <= 0 || area.Height() <= 0) return false;
    const QPixmap image = w->grab(QRect(area.left, area.top, area.Width(), area.Height()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(ToQt(path));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) return false;
    return file.commit();
}
