#pragma once
// A read-only rich-text view for unattended screens: it fits its font to
// its size and, in paging mode, pages through a long text on its own (wait
// while the first page is read, scroll down slowly, wait at the end, tell
// the owner, start again at the top). The user cannot scroll, select or
// type in it.

#include <QFont>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>

#include <optional>

class TextFitDocument;

class GemoTextView : public QTextEdit
{
    Q_OBJECT
public:
    // speed: reading time per text line in seconds; 0 = no paging.
    GemoTextView(QWidget* parent, double speed);
    ~GemoTextView() override;

    // 0 no font fitting; 1 fit the width; 2 fit the width and, when too
    // tall, the height; any other value fit the height.
    void setFitMode(int mode);
    void setSpeed(double secondsPerLine);
    // Share of the parent for the size hint and the fitted box.
    void setRelativeSize(const QSize& percent);
    virtual void setTextFont(const QFont& font);
    // The paging clock runs only in fit mode 1 with a positive speed.
    void updateTimer();

    QSize sizeHint() const override;

    int currentFitMode() const { return fitMode; }
    double pagingSpeed() const { return speed; }
    bool isAtEnd() const { return atEnd; }
    int remainingStartDelay() const { return startDelay; }
    bool isPaging() const { return timer.isActive(); }
    // How many font-size searches ran and how many layouts they needed: a
    // fitting whose input (text, font, box, mode) did not change runs none.
    int fontSearches() const { return searchCount; }
    int searchLayouts() const { return searchLayoutCount; }
    // A changed text is shown at the size last fitted to the same box; its
    // own search runs after that paint. True until it has run.
    bool fontCheckPending() const { return checkPending; }

signals:
    void endPage();

public slots:
    void newText(const QString& text);
    void newText();
    void timeout();

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // What a font search starts from; the same input gives the same size.
    struct FitInput {
        const QTextDocument* document = nullptr;
        QString text;
        QFont font;
        QSizeF pageSize;
        QTextOption::WrapMode wrap = QTextOption::WordWrap;
        qreal margin = 0;
        int width = 0;
        int height = 0;
        int mode = 0;
        bool operator==(const FitInput& other) const;
    };

    // When the search runs: at once, or for a new text in an unchanged box
    // after the text has been painted at the last fitted size.
    enum class FitTiming { Now, AfterPaint };
    // What the last search showed: the box and the font it chose.
    struct FitResult {
        int width = 0;
        int height = 0;
        int mode = 0;
        QFont font;
    };

    void fitFont(FitTiming timing = FitTiming::Now);
    QSize fitBox() const;
    int searchFittingSize(TextFitDocument& copy, const QTextDocument* shown, int size, int width,
                          int height) const;
    void showFitted(TextFitDocument& copy, QTextDocument* shown);
    bool showsLastFit(int width, int height) const;
    void checkFont();
    static bool isUserInput(const QEvent* e);

    QTimer timer;
    double speed = 0;
    bool atEnd = false;
    int endCountdown = 0;
    int startDelay = -2;
    int fitMode = 0;
    int widthPercent = -1;
    int heightPercent = -1;

    // The text last given to newText, while the view still shows it
    // unchanged; the input of the last search.
    QString sourceText;
    bool sourceKnown = false;
    std::optional<FitInput> lastFit;
    std::optional<FitResult> lastResult;
    // The shown text was not searched yet; the check is queued after its
    // paint, once however often the text changes before that.
    bool checkPending = false;
    QTimer checkTimer;
    int searchCount = 0;
    int searchLayoutCount = 0;
};
