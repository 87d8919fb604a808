// The lookup-table inspectors grow and shrink: the sheet's first size is its least, each page
// grows with it, the plots draw into the new room with their legends and labels inside the
// page, the controls of the other pages keep their places (the buttons below keep to the
// bottom edge), and each kind of sheet opens again at the size it was left at.
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lut/lut_sheet_dlg.h"
#include "lut/mlut_sheet_dlg.h"
#include "tests/common/corpus.h"
#include "tests/lut/mlut_fixture.h"
#include "tests/ui/app_fixture.h"

namespace {

constexpr QSize kGrowth(260, 150);

// The sheets grown here are wider than the offscreen platform's own 800 by 600 screen, and a
// window opens no larger than its screen: they run on a screen of a desktop's size.
const bool kDesktopScreen = [] {
    const std::string platform =
        std::string("offscreen:configfile=") + PRISOLT_TEST_DATA_DIR + "/desktop_screen.json";
    return setenv("QT_QPA_PLATFORM", platform.c_str(), 1) == 0;
}();

std::string CorpusPath(const std::string& name) {
    for (const std::string& path : CorpusProfiles())
        if (BaseName(path) == name) return path;
    return {};
}

int32_t RowOf(const std::string& path, const char* signature) {
    iccProfileRW probe;
    if (probe.LoadFromFile(path) < 0) return -1;
    return probe.FindTag(TextToSignature(signature));
}

// One page of a sheet and what to check on it.
struct PageSizing {
    std::string name;
    int index = 0;
    CPropertyPage* page = nullptr;
    // For a plot page: the plot's rectangle (left, top 0, width, height) and what it paints.
    std::function<QRect()> plot;
    std::function<CurvePlotLayout()> layout;
    // Controls that keep their distance to the bottom edge; the others keep their places.
    std::vector<int> toBottom;
};

struct PageState {
    QSize host;
    QRect plot;
    std::vector<std::pair<QWidget*, QRect>> controls;
};

PageState StateOf(const PageSizing& p) {
    PageState state;
    QWidget* host = p.page->GetWidget();
    state.host = host->size();
    if (p.plot) state.plot = p.plot();
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        state.controls.emplace_back(child, child->geometry());
    return state;
}

bool SelectPage(CWnd& sheet, int index) {
    const bool selected = DriveSelectPage(sheet, index);
    QCoreApplication::processEvents();
    return selected;
}

QRect Place(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << id;
    return control ? control->GetWidget()->geometry() : QRect();
}

// Curve pixels (in any curve's colour) between the plot's right edge at the least size and
// its right edge now: the curves are drawn into the new room.
int CurvePixelsInTheNewRoom(CPropertyPage& page, const CurvePlotLayout& layout, int oldRight,
                            const QRect& plot) {
    const QImage image = page.GetWidget()->grab().toImage();
    std::vector<QColor> colours;
    for (const PlottedCurve& curve : layout.curves) {
        const PlotColour c = OnWindowFace(curve.colour);
        colours.emplace_back(c.red, c.green, c.blue);
    }
    // At a scale factor the image holds that many pixels per unit of the page.
    const double scale = image.devicePixelRatio();
    const auto pixel = [&](int unit) { return int(unit * scale); };
    int found = 0;
    for (int x = pixel(oldRight + 6);
         x < pixel(plot.left() + plot.width() - 6) && x < image.width(); ++x)
        for (int y = 0; y < pixel(plot.height()) && y < image.height(); ++y)
            if (std::find(colours.begin(), colours.end(), image.pixelColor(x, y)) != colours.end())
                ++found;
    return found;
}

// The plot of the page at its size now: grown by the page's growth, its grid and curves
// across the whole of it, its legends and labels readable inside the page.
void ExpectPlotFills(const PageSizing& p, const PageState& least, const PageState& now,
                     const QSize& growth) {
    const QRect plot = p.plot();
    EXPECT_EQ(plot.topLeft(), least.plot.topLeft());
    EXPECT_EQ(plot.size(), least.plot.size() + growth);
    const CurvePlotLayout layout = p.layout();
    const int right = plot.left() + plot.width();
    ASSERT_FALSE(layout.verticalLines.empty());
    EXPECT_EQ(layout.verticalLines.back().x1, right);
    EXPECT_EQ(layout.verticalLines.back().y2, plot.height());
    ASSERT_FALSE(layout.horizontalLines.empty());
    EXPECT_EQ(layout.horizontalLines.front().x2, right);
    for (const PlotText& number : layout.xNumbers) EXPECT_EQ(number.y, plot.height());
    for (const PlottedCurve& curve : layout.curves) {
        ASSERT_FALSE(curve.points.empty());
        EXPECT_EQ(curve.points.back().x - curve.shift, right) << "mapped at the size now";
        const PlotText& legend = curve.legendText;
        EXPECT_LE(legend.x + WidestPlotText(p.page, {legend.text}), now.host.width())
            << legend.text;
        EXPECT_GT(legend.x, right);
    }
    for (const PlotText& label : layout.labels) {
        EXPECT_LE(label.x + WidestPlotText(p.page, {label.text}), now.host.width()) << label.text;
        EXPECT_GT(label.x, right) << label.text;
        EXPECT_LT(label.y, now.host.height()) << label.text;
    }
    if (!layout.curves.empty() && growth.width() > 20) {
        EXPECT_GT(
            CurvePixelsInTheNewRoom(*p.page, layout, least.plot.left() + least.plot.width(), plot),
            20);
    }
}

// The controls of the page at its size now: in their places (or at their distance to the
// bottom edge), inside the page, and none newly over another.
void ExpectControlsFollow(const PageSizing& p, const PageState& least, const PageState& now) {
    ASSERT_EQ(now.controls.size(), least.controls.size());
    std::vector<QWidget*> toBottom;
    for (int id : p.toBottom) toBottom.push_back(p.page->GetDlgItem(id)->GetWidget());
    for (size_t i = 0; i < now.controls.size(); ++i) {
        const auto& [widget, place] = now.controls[i];
        const QRect before = least.controls[i].second;
        const bool keepsToBottom =
            std::find(toBottom.begin(), toBottom.end(), widget) != toBottom.end();
        if (keepsToBottom) {
            EXPECT_EQ(place.size(), before.size());
            EXPECT_EQ(place.left(), before.left());
            EXPECT_EQ(now.host.height() - place.bottom(), least.host.height() - before.bottom());
        } else {
            EXPECT_EQ(place, before)
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
        EXPECT_TRUE(QRect(QPoint(), now.host).contains(place));
    }
    for (size_t i = 0; i < now.controls.size(); ++i)
        for (size_t j = i + 1; j < now.controls.size(); ++j) {
            QWidget* a = now.controls[i].first;
            QWidget* b = now.controls[j].first;
            if (qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b)) continue;
            if (!a->isVisible() || !b->isVisible()) continue;
            if (least.controls[i].second.intersects(least.controls[j].second)) continue;
            EXPECT_FALSE(now.controls[i].second.intersects(now.controls[j].second))
                << i << " over " << j;
        }
}

void ExpectPageFollows(const PageSizing& p, const PageState& least, const QSize& growth) {
    SCOPED_TRACE(p.name);
    const PageState now = StateOf(p);
    EXPECT_EQ(now.host, least.host + growth);
    if (p.plot) ExpectPlotFills(p, least, now, growth);
    ExpectControlsFollow(p, least, now);
}

class LutSheetSizes : public AppTest {
protected:
    // Visits every page at the sheet's least size, grows the sheet, checks every page, shrinks
    // it below its least size and grows it again; the pages at the least size come back as
    // they were. Returns the states of the grown pages.
    std::vector<PageState> ExpectSheetFollowsItsSize(CWnd& sheet,
                                                     const std::vector<PageSizing>& pages,
                                                     const std::string& name);
    // The sheet opened again: at the size it was left at, every page (built at that size) as
    // it was there; then shrunk to its least size, which the next opening keeps.
    void ExpectOpensAsLeft(CWnd& sheet, const std::vector<PageSizing>& pages,
                           const std::vector<PageState>& grown, const QSize& least);
};

std::vector<PageState> LutSheetSizes::ExpectSheetFollowsItsSize(
    CWnd& sheet, const std::vector<PageSizing>& pages, const std::string& name) {
    std::vector<PageState> least;
    QWidget* window = sheet.GetWidget();
    const QSize base = window->size();
    EXPECT_EQ(window->minimumSize(), base) << "the first size is the least";
    EXPECT_GT(window->maximumWidth(), base.width()) << "the sheet can grow";
    for (const PageSizing& p : pages) {
        EXPECT_TRUE(SelectPage(sheet, p.index));
        least.push_back(StateOf(p));
        EXPECT_TRUE(GrabWindow(sheet, Screenshot(name + "_" + p.name)));
    }
    const QRect ok = Place(sheet, IDOK), cancel = Place(sheet, IDCANCEL);

    window->resize(base + kGrowth);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), base + kGrowth);
    EXPECT_EQ(window->width() - Place(sheet, IDOK).right(), base.width() - ok.right());
    EXPECT_EQ(window->height() - Place(sheet, IDOK).bottom(), base.height() - ok.bottom());
    EXPECT_EQ(window->width() - Place(sheet, IDCANCEL).right(), base.width() - cancel.right());
    std::vector<PageState> grown;
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(SelectPage(sheet, pages[i].index));
        ExpectPageFollows(pages[i], least[i], kGrowth);
        grown.push_back(StateOf(pages[i]));
        EXPECT_TRUE(GrabWindow(sheet, Screenshot(name + "_" + pages[i].name + "_grown")));
    }

    window->resize(base - QSize(100, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), base) << "never smaller than its first size";
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(SelectPage(sheet, pages[i].index));
        SCOPED_TRACE(pages[i].name + " back at the least size");
        const PageState back = StateOf(pages[i]);
        EXPECT_EQ(back.host, least[i].host);
        EXPECT_EQ(back.plot, least[i].plot);
        EXPECT_EQ(back.controls, least[i].controls);
    }
    window->resize(base + kGrowth);
    QCoreApplication::processEvents();
    return grown;
}

void LutSheetSizes::ExpectOpensAsLeft(CWnd& sheet, const std::vector<PageSizing>& pages,
                                      const std::vector<PageState>& grown, const QSize& least) {
    QWidget* window = sheet.GetWidget();
    EXPECT_EQ(window->minimumSize(), least);
    EXPECT_EQ(window->size(), least + kGrowth) << "opens at the size it was left at";
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(SelectPage(sheet, pages[i].index));
        SCOPED_TRACE(pages[i].name + " opened grown");
        const PageState now = StateOf(pages[i]);
        EXPECT_EQ(now.host, grown[i].host);
        EXPECT_EQ(now.plot, grown[i].plot);
        ASSERT_EQ(now.controls.size(), grown[i].controls.size());
        for (size_t k = 0; k < now.controls.size(); ++k)
            EXPECT_EQ(now.controls[k].second, grown[i].controls[k].second) << k;
    }
    window->resize(least);
    QCoreApplication::processEvents();
}

std::vector<PageSizing> LutPages(CiccLutPropertySheet& s) {
    auto table = [](CiccLutTablePage& page) {
        return std::pair{std::function<QRect()>([&page] {
                             const LutTablePlot& plot = page.Plot();
                             return QRect(plot.left, 0, plot.width, plot.height);
                         }),
                         std::function<CurvePlotLayout()>(
                             [&page] { return LayoutLutTablePlot(page.Plot(), page.Pixels()); })};
    };
    const auto [inputPlot, inputLayout] = table(s.inputPage);
    const auto [outputPlot, outputLayout] = table(s.outputPage);
    return {
        {"info", 0, &s.infoPage, nullptr, nullptr, {kIdcLutImport, kIdcLutExport}},
        {"input", 1, &s.inputPage, inputPlot, inputLayout, {}},
        {"clut", 2, &s.clutPage, nullptr, nullptr, {}},
        {"output", 3, &s.outputPage, outputPlot, outputLayout, {}},
    };
}

std::vector<PageSizing> MlutPages(CMlutPropertySheet& s) {
    auto curves = [](CMlutCurvePage& page) {
        return std::pair{std::function<QRect()>([&page] {
                             const CCurvePlot& plot = page.Plot();
                             return QRect(plot.left, 0, plot.width, plot.height);
                         }),
                         std::function<CurvePlotLayout()>([&page] {
                             return LayoutCurvePlot(page.Plot(),
                                                    WidestPlotText(&page, page.Plot().labels));
                         })};
    };
    const auto [bPlot, bLayout] = curves(s.bCurvesPage);
    const auto [mPlot, mLayout] = curves(s.mCurvesPage);
    const auto [aPlot, aLayout] = curves(s.aCurvesPage);
    return {
        {"info", 0, &s.infoPage, nullptr, nullptr, {kIdcMlutImport, kIdcMlutExport}},
        {"b_curves", 1, &s.bCurvesPage, bPlot, bLayout, {}},
        {"matrix", 2, &s.matrixPage, nullptr, nullptr, {}},
        {"m_curves", 3, &s.mCurvesPage, mPlot, mLayout, {}},
        {"clut", 4, &s.clutPage, nullptr, nullptr, {}},
        {"a_curves", 5, &s.aCurvesPage, aPlot, aLayout, {}},
    };
}

}  // namespace

// A lut8 and a lut16 tag of Debian's profiles: each sheet grows, shrinks and opens again as
// it was left.
TEST_F(LutSheetSizes, LutInspectorFollowsItsSize) {
    struct Case {
        const char* file;
        const char* signature;
        const char* name;
    };
    const Case cases[] = {{"lab.icc", "A2B0", "lut8"}, {"default_cmyk.icc", "A2B1", "lut16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = CorpusPath(c.file);
        if (path.empty()) GTEST_SKIP() << "corpus profile missing: " << c.file;
        std::vector<PageState> grown;
        QSize least;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(0).Run([&](CWnd& s) {
                auto& sheet = static_cast<CiccLutPropertySheet&>(s);
                ASSERT_GT(sheet.inputPage.Plot().curveCount, 0);
                least = s.GetWidget()->size();
                grown =
                    ExpectSheetFollowsItsSize(s, LutPages(sheet), std::string("resized_") + c.name);
            });
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(path, c.signature)));
            driver->AnswerDialog(0).Run([&](CWnd& s) {
                ExpectOpensAsLeft(s, LutPages(static_cast<CiccLutPropertySheet&>(s)), grown, least);
            });
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(path, c.signature)));
            driver->AnswerDialog(0).Run([&](CWnd& s) {
                EXPECT_EQ(s.GetWidget()->size(), least) << "left at its least size";
            });
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(path, c.signature)));
        });
    }
    EXPECT_TRUE(driver->Problems().empty()) << ::testing::PrintToString(driver->Problems());
    EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// A lutAToB and a lutBToA tag Little CMS writes, with every curve set, matrix and CLUT; the
// size left to the one kind of sheet is not the other's.
TEST_F(LutSheetSizes, MlutInspectorFollowsItsSize) {
    for (bool aToB : {true, false}) {
        SCOPED_TRACE(aToB ? "lutAToB" : "lutBToA");
        MlutProfileRecipe recipe;
        recipe.aToB = aToB;
        recipe.grid = {9, 17, 5};
        const std::string path = WriteProfile("sizes.icc", LcmsMlutProfile(recipe));
        std::vector<PageState> grown;
        QSize least;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(0).Run([&](CWnd& s) {
                auto& sheet = static_cast<CMlutPropertySheet&>(s);
                least = s.GetWidget()->size();
                grown = ExpectSheetFollowsItsSize(
                    s, MlutPages(sheet),
                    std::string("resized_") + (aToB ? "mlut_atob" : "mlut_btoa"));
            });
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
            driver->AnswerDialog(0).Run([&](CWnd& s) {
                ExpectOpensAsLeft(s, MlutPages(static_cast<CMlutPropertySheet&>(s)), grown, least);
            });
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        });
    }
    // Left grown, the lutAToB/lutBToA sheet's size is not the lut8/lut16 sheet's.
    MlutProfileRecipe recipe;
    const std::string mlutPath = WriteProfile("grown.icc", LcmsMlutProfile(recipe));
    RunMainWindow(mlutPath, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(0).Run(
            [&](CWnd& s) { s.GetWidget()->resize(s.GetWidget()->size() + kGrowth); });
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    const std::string lab = CorpusPath("lab.icc");
    if (lab.empty()) GTEST_SKIP() << "corpus profile missing: lab.icc";
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(0).Run(
            [&](CWnd& s) { EXPECT_EQ(s.GetWidget()->size(), s.GetWidget()->minimumSize()); });
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(lab, "A2B0")));
    });
    EXPECT_TRUE(driver->Problems().empty()) << ::testing::PrintToString(driver->Problems());
    EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
}
