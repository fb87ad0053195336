#pragma once
// TEmfMapping: how the logical coordinates of metafile records become PDF points. It keeps
// the mapping mode, the window and viewport origins and extents and the world transform, as
// the records set them, and the size of a device pixel from the metafile's header.
//
//   logical --world transform--> page --window/viewport--> device --scale, flip--> points

#include <QPointF>
#include <QTransform>

#include <cstdint>

namespace tess {

class TEmfMapping {
public:
    /// A device pixel is `pointsPerPixelX` by `pointsPerPixelY` points; device pixel
    /// (originX, originY) lands on the top left corner of a page `pageHeight` points high.
    void setDevice(double pointsPerPixelX, double pointsPerPixelY, double pageHeight,
                   double originX = 0, double originY = 0);

    void setMapMode(std::uint32_t mode);
    void setWindowOrigin(double x, double y) { m_windowOrg = {x, y}, m_dirty = true; }
    void setWindowExtent(double x, double y);
    void setViewportOrigin(double x, double y) { m_viewportOrg = {x, y}, m_dirty = true; }
    void setViewportExtent(double x, double y);
    /// EMR_SCALEVIEWPORTEXTEX and EMR_SCALEWINDOWEXTEX: extent = extent * num / denom.
    void scaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom);
    void scaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& world) { m_world = world, m_dirty = true; }
    /// EMR_MODIFYWORLDTRANSFORM: 1 identity, 2 left multiply, 3 right multiply, 4 set.
    void modifyWorldTransform(const QTransform& xform, std::uint32_t mode);

    QPointF viewportOrigin() const { return m_viewportOrg; }

    /// Logical coordinates to points.
    const QTransform& toPoints() const;
    QPointF map(double x, double y) const { return toPoints().map(QPointF(x, y)); }
    /// Device pixels (rclBounds, clip regions) to points.
    QPointF mapDevice(double x, double y) const;
    /// Points per logical unit along the logical x and y axes.
    double xScale() const;
    double yScale() const;
    /// Points per device pixel (vertical).
    double pointsPerPixel() const { return m_pointsPerPixelY; }

private:
    QTransform pageToDevice() const;

    std::uint32_t m_mapMode = 1;  // MM_TEXT
    QPointF m_windowOrg;
    QPointF m_windowExt{1, 1};
    QPointF m_viewportOrg;
    QPointF m_viewportExt{1, 1};
    QTransform m_world;
    double m_pointsPerPixelX = 0.75;
    double m_pointsPerPixelY = 0.75;
    double m_pageHeight = 842;
    double m_originX = 0;
    double m_originY = 0;
    mutable QTransform m_toPoints;
    mutable bool m_dirty = true;
};

} // namespace tess
