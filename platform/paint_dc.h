// Painting: a device context over QPainter on a window's client area (pixels, y down), with
// pens, brushes and fonts selected into it the way GDI does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

// Colours of the desktop's palette: the face of windows (their background), the text drawn
// on it, and the background of text fields.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNFACE = COLOR_3DFACE;
COLORREF GetSysColor(int index);

class CWnd;
class QPainter;
class QWidget;

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    bool CreatePen(int style, int width, COLORREF colour);
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = RGB(0, 0, 0);
};

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF c) { CreateSolidBrush(c); }
    bool CreateSolidBrush(COLORREF c);
    bool hollow = false;
    COLORREF colour = RGB(255, 255, 255);
};

class CFont {
public:
    // The arguments of CreateFont: height in pixels (negative: character height, positive:
    // cell height; 0 the default), weight FW_*, pitch and family FF_* | *_PITCH, face name
    // (null or empty: chosen from the family).
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                    bool underline, bool strikeOut, UINT charSet, UINT outPrecision,
                    UINT clipPrecision, UINT quality, UINT pitchAndFamily, const char* faceName);
    // Height in tenths of a point.
    bool CreatePointFont(int pointSize10, const char* faceName);
    // SYSTEM_FIXED_FONT: the desktop's fixed-pitch font, family and size as the user chose them.
    bool CreateStockObject(int stockFont);
    bool created = false;
    bool systemFixed = false;
    int height = 0;
    int pointSize10 = 0;
    int weight = FW_DONTCARE;
    bool italic = false, underline = false, strikeOut = false;
    UINT pitchAndFamily = 0;
    std::string faceName;
};

class CDC {
public:
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Each returns the object selected before, to be selected again when done.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN.
    void SelectStockObject(int object);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return position_; }
    bool Polyline(const CPoint* points, int count);
    bool Polyline(const std::vector<CPoint>& points) {
        return Polyline(points.data(), int(points.size()));
    }
    // The closed polygon through the points, outlined with the pen and filled with the brush.
    bool Polygon(const CPoint* points, int count);
    bool Polygon(const std::vector<CPoint>& points) {
        return Polygon(points.data(), int(points.size()));
    }
    // Text with its top-left corner at (x, y).
    bool TextOut(int x, int y, const std::string& text);
    // The ellipse inside the rectangle, outlined with the pen and filled with the brush.
    bool Ellipse(int left, int top, int right, int bottom);
    bool Rectangle(int left, int top, int right, int bottom);
    void FillSolidRect(const CRect& rect, COLORREF colour);
    bool SetPixel(int x, int y, COLORREF colour);
    bool DrawIcon(int x, int y, HICON icon);
    // 8-bit RGB pixels (width * height * 3, rows without padding) with their top-left corner at
    // (left, top), each pixel scale window pixels wide: enlarged as squares, shrunk smoothly.
    // The colours are painted as they are, without any conversion.
    bool DrawRgbImage(double left, double top, double scale, uint32_t width, uint32_t height,
                      const uint8_t* rgb);
    CSize GetTextExtent(const std::string& text) const;
    // Limits what is drawn from now on to the part of the rectangle inside the present limit.
    void IntersectClipRect(int left, int top, int right, int bottom);
    // Draws everywhere again.
    void SelectClipRgn(std::nullptr_t);

    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    // OPAQUE (text cells filled with the background colour) or TRANSPARENT.
    int SetBkMode(int mode);

    QPainter* GetPainter() const { return painter_.get(); }

protected:
    // Paints on the widget; only inside its paint event.
    explicit CDC(QWidget* target);

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    std::unique_ptr<QPainter> painter_;
    QWidget* target_;
    CPen defaultPen_;
    CBrush defaultBrush_;
    CFont defaultFont_;
    CPen stockPen_;
    CBrush stockBrush_;
    CPen* pen_ = &defaultPen_;
    CBrush* brush_ = &defaultBrush_;
    CFont* font_ = &defaultFont_;
    CPoint position_;
    // From the palette: black text on white cells unless the desktop's colours differ.
    COLORREF textColour_ = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF bkColour_ = GetSysColor(COLOR_WINDOW);
    int bkMode_ = OPAQUE;
};

// The width of text in the font as it is drawn on the window (its own font where the font
// leaves family or size open), outside painting.
int TextWidthInFont(CWnd* window, const CFont& font, const std::string& text);

// Writes what the window shows in the rectangle of its client area to a PNG file at path, whole
// or not at all; false when it cannot.
bool SaveWindowImage(CWnd* window, const CRect& area, const std::string& path);

// The device context of OnPaint: the client area of the window being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
};
