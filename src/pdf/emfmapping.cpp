#include "pdf/emfmapping.h"

#include <cmath>

namespace tess {

namespace {

// Mapping modes.
constexpr std::uint32_t MM_TEXT = 1;
constexpr std::uint32_t MM_LOMETRIC = 2;
constexpr std::uint32_t MM_HIMETRIC = 3;
constexpr std::uint32_t MM_LOENGLISH = 4;
constexpr std::uint32_t MM_HIENGLISH = 5;
constexpr std::uint32_t MM_TWIPS = 6;
constexpr std::uint32_t MM_ISOTROPIC = 7;
constexpr std::uint32_t MM_ANISOTROPIC = 8;

/// Size of a unit of a fixed mapping mode in points (0 for the other modes).
double fixedUnitPoints(std::uint32_t mode)
{
    switch (mode) {
    case MM_LOMETRIC: return 72.0 / 254.0;
    case MM_HIMETRIC: return 72.0 / 2540.0;
    case MM_LOENGLISH: return 0.72;
    case MM_HIENGLISH: return 0.072;
    case MM_TWIPS: return 72.0 / 1440.0;
    default: return 0;
    }
}

} // namespace

void TEmfMapping::setDevice(double pointsPerPixelX, double pointsPerPixelY, double pageHeight,
                            double originX, double originY)
{
    m_pointsPerPixelX = pointsPerPixelX;
    m_pointsPerPixelY = pointsPerPixelY;
    m_pageHeight = pageHeight;
    m_originX = originX;
    m_originY = originY;
    m_dirty = true;
}

void TEmfMapping::setMapMode(std::uint32_t mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    m_mapMode = mode;
    m_dirty = true;
}

void TEmfMapping::setWindowExtent(double x, double y)
{
    // Extents of zero are refused, as the system refuses them.
    if (x == 0 || y == 0 || (m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC))
        return;
    m_windowExt = {x, y};
    m_dirty = true;
}

void TEmfMapping::setViewportExtent(double x, double y)
{
    if (x == 0 || y == 0 || (m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC))
        return;
    m_viewportExt = {x, y};
    m_dirty = true;
}

void TEmfMapping::scaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setViewportExtent(m_viewportExt.x() * xNum / xDenom, m_viewportExt.y() * yNum / yDenom);
}

void TEmfMapping::scaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setWindowExtent(m_windowExt.x() * xNum / xDenom, m_windowExt.y() * yNum / yDenom);
}

void TEmfMapping::modifyWorldTransform(const QTransform& xform, std::uint32_t mode)
{
    switch (mode) {
    case 1: m_world = QTransform(); break;
    case 2: m_world = xform * m_world; break;  // the new transform applies first
    case 3: m_world = m_world * xform; break;
    case 4: m_world = xform; break;
    default: return;
    }
    m_dirty = true;
}

QTransform TEmfMapping::pageToDevice() const
{
    double sx = 1;
    double sy = 1;
    if (const double unit = fixedUnitPoints(m_mapMode); unit > 0) {
        // Fixed units; y grows upwards.
        sx = unit / m_pointsPerPixelX;
        sy = -unit / m_pointsPerPixelY;
    } else if (m_mapMode == MM_ISOTROPIC || m_mapMode == MM_ANISOTROPIC) {
        sx = m_viewportExt.x() / m_windowExt.x();
        sy = m_viewportExt.y() / m_windowExt.y();
        if (m_mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller scale, each keeping its direction.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    // device = (page - windowOrg) * scale + viewportOrg
    return QTransform(sx, 0, 0, sy, m_viewportOrg.x() - m_windowOrg.x() * sx,
                      m_viewportOrg.y() - m_windowOrg.y() * sy);
}

const QTransform& TEmfMapping::toPoints() const
{
    if (m_dirty) {
        const QTransform deviceToPoints(m_pointsPerPixelX, 0, 0, -m_pointsPerPixelY,
                                        -m_originX * m_pointsPerPixelX,
                                        m_pageHeight + m_originY * m_pointsPerPixelY);
        m_toPoints = m_world * pageToDevice() * deviceToPoints;
        m_dirty = false;
    }
    return m_toPoints;
}

QPointF TEmfMapping::mapDevice(double x, double y) const
{
    return {(x - m_originX) * m_pointsPerPixelX, m_pageHeight - (y - m_originY) * m_pointsPerPixelY};
}

double TEmfMapping::xScale() const
{
    const QTransform& t = toPoints();
    return std::hypot(t.m11(), t.m12());
}

double TEmfMapping::yScale() const
{
    const QTransform& t = toPoints();
    return std::hypot(t.m21(), t.m22());
}

} // namespace tess
