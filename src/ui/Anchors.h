// Keeps controls at fixed distances from chosen edges of their container as it is resized.
#pragma once

#include <QObject>
#include <QWidget>
#include <vector>

// Each control added is anchored to some of the container's edges. On every resize of the
// container a control keeps its distance (in pixels) to each edge it is anchored to: anchored
// to both left and right it stretches, to right only it moves with the right edge and keeps
// its width, to left only (or to neither) it stays put. The same holds vertically.
class Anchors : public QObject {
 public:
  enum Edge : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8 };

  // Watches the container's resizes; the container owns this object through Qt's tree.
  explicit Anchors(QWidget* container);

  // Records the control's present distances to the container's edges. The control must be
  // a child of the container and must outlive its anchoring (children are deleted together).
  void Add(QWidget* control, unsigned edges);
  // Records the distances anew after the control changed its own geometry (a label that
  // sized itself to a new text). Does nothing for a control that was never added.
  void Refresh(QWidget* control);
  // Places every control for the container's present size.
  void Apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* control;
    unsigned edges;
    int left;    // from the container's left edge to the control's left edge
    int top;     // from the top edge to the control's top edge
    int right;   // from the control's right edge to the container's right edge
    int bottom;  // from the control's bottom edge to the container's bottom edge
    int width;
    int height;
  };
  void Record(Entry& entry) const;

  QWidget* container_;
  std::vector<Entry> entries_;
};
