// Stand-ins until the point handles and view transforms are built; that work deletes this file.

#include "Src/Effect/FXVideoFilter.h"

namespace ML {

using zummediatypes::TickTime;

bool FXVideoFilter::IsMouseAtPointKeyframe(zumcore::geom::PointT<int32_t>,
                                           zumcore::classref::InterfaceRef<BE::IComponentParam>&, TickTime&)
{
    return false;
}
void FXVideoFilter::TrackToScreen(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<int32_t>&) {}
void FXVideoFilter::TrackToScreen(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<float>&) {}
void FXVideoFilter::TrackToScreenSource(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<float>&) {}
void FXVideoFilter::ScreenToTrack(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<int32_t>&, bool)
{}
bool FXVideoFilter::SelectLayer(zumcore::geom::PointT<int32_t>, const FXRect&, const FXRect&, const TickTime&, bool)
{
    return false;
}

} // namespace ML
