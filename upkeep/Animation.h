#pragma once

#include <QTimer>
#include <QWidget>

namespace upkeep {

// A looking glass sweeping over a computer while the server is searched;
// still on its stop frame otherwise.
class Animation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 16;
    static constexpr int kStopFrame = 8;

    explicit Animation(QWidget* parent = nullptr);

    void play();
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = kStopFrame;
};

} // namespace upkeep
