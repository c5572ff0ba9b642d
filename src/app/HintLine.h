#pragma once
#include <QLabel>

// The hint line: a label whose caption is centred in the room its child
// buttons leave on the right, and cut with an ellipsis where it is longer,
// so no button ever covers a word of it.
class HintLine : public QLabel
{
    Q_OBJECT

public:
    explicit HintLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the caption is drawn.
    QRect captionRect() const;
};
