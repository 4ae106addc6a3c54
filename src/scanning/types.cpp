/*
 * Registers the scanning records, data assets and components with the type registry, pairing each
 * name string with a C++ member. The two records come first, then the generic holder whose fields
 * contain them, then the toy and book kinds that name it as their base, and last the two
 * components. A field added to one of these classes is not known to the registry until it is
 * listed here.
 */
#include "scanning/types.h"

#include <string>

#include "platform/content/type_registry.h"
#include "scanning/scan_target_data.h"
#include "scanning/strings.h"
#include "scanning/toy_scan_controller.h"
#include "scanning/toy_scan_target.h"

namespace bb {

namespace {
// Registers one toy's asset kind. The kind string serves as both the first and the second name,
// and the third is the menu prefix plus the toy, such as ToyScan/Fox. No fields are listed, only
// the base that has them. The template keyword is required because the type returned by Asset
// depends on Kind.
template <typename Kind>
void ToyKind(TypeRegistry& r, const std::string& kind, const std::string& toy) {
  r.Asset<Kind>(kind, kind, std::string(Strings::Internal::Prefixes::ToyScanDataHolderMenuPrefix) + toy)
      .template Base<GenericToyScanDataHolder>();
}
}  // namespace

void RegisterScanningTypes(TypeRegistry& r) {
  // The compiler checks the member pointers but not the strings, so renaming a member means
  // changing its string by hand.
  r.Record<ImageTargetData>("ImageTargetData")
      .Field("dataSourceType", &ImageTargetData::dataSourceType)
      .Field("pathType", &ImageTargetData::pathType)
      .Field("path", &ImageTargetData::path)
      .Field("scale", &ImageTargetData::scale);
  r.Record<ObjectTargetData>("ObjectTargetData")
      .Field("dataSourceType", &ObjectTargetData::dataSourceType)
      .Field("ObjFileSourcePathType", &ObjectTargetData::ObjFileSourcePathType)
      .Field("objPath", &ObjectTargetData::objPath)
      .Field("scale", &ObjectTargetData::scale)
      .Field("extraFilePaths", &ObjectTargetData::extraFilePaths);

  r.Asset<GenericToyScanDataHolder>("GenericToyScanDataHolder")
      .Field("toyName", &GenericToyScanDataHolder::toyName)
      .Field("objectTargetData", &GenericToyScanDataHolder::objectTargetData)
      .Field("imageTargetData", &GenericToyScanDataHolder::imageTargetData);
  // A new toy needs its own holder class and a line here.
  ToyKind<FoxToyScanDataHolder>(r, "FoxToyScanDataHolder", "Fox");
  ToyKind<BearToyScanDataHolder>(r, "BearToyScanDataHolder", "Bear");
  ToyKind<LionToyScanDataHolder>(r, "LionToyScanDataHolder", "Lion");
  ToyKind<GiraffeToyScanDataHolder>(r, "GiraffeToyScanDataHolder", "Giraffe");
  ToyKind<TurtleToyScanDataHolder>(r, "TurtleToyScanDataHolder", "Turtle");
  ToyKind<ParrotToyScanDataHolder>(r, "ParrotToyScanDataHolder", "Parrot");
  // The book's entry has no prefix.
  r.Asset<BookScanTargetDataHolder>("BookScanTargetDataHolder", "BookScanTargetDataHolder", "BookScanTarget")
      .Base<GenericToyScanDataHolder>()
      .Method("AddPathPrefix", &BookScanTargetDataHolder::AddPathPrefix);

  r.Component<ToyScanTarget>("ToyScanTarget")
      .Field("toyName", &ToyScanTarget::toyName)
      .Field("imageTargets", &ToyScanTarget::imageTargets)
      .Field("objectTargets", &ToyScanTarget::objectTargets)
      .Method("Init", &ToyScanTarget::Init);

  // isInitialized is listed with the other fields but has to start out false: if it were already
  // true, the first OnEnabled would switch on image tracking before OnStart had set the trackers.
  r.Component<ToyScanController>("ToyScanController")
      .Field("objectTracker", &ToyScanController::objectTracker)
      .Field("imageTracker", &ToyScanController::imageTracker)
      .Field("tipOfTheDay", &ToyScanController::tipOfTheDay)
      .Field("redirectPopup", &ToyScanController::redirectPopup)
      .Field("message", &ToyScanController::message)
      .Field("dataHolders", &ToyScanController::dataHolders)
      .Field("targets", &ToyScanController::targets)
      .Field("OnImageTrackingStartEvent", &ToyScanController::OnImageTrackingStartEvent)
      .Field("OnObjectTrackingStartEvent", &ToyScanController::OnObjectTrackingStartEvent)
      .Field("OnTrackingLostEvent", &ToyScanController::OnTrackingLostEvent)
      .Field("isInitialized", &ToyScanController::isInitialized)
      .Method("ShowPopup", &ToyScanController::ShowPopup)
      .Method("ClosePopup", &ToyScanController::ClosePopup)
      .Method("ShowPopupIfNeeded", &ToyScanController::ShowPopupIfNeeded)
      .Method("ShowRedirectPopup", &ToyScanController::ShowRedirectPopup)
      .Method("HideRedirectPopup", &ToyScanController::HideRedirectPopup)
      .Method("CreateTargetsDynamically", &ToyScanController::CreateTargetsDynamically);
}

}  // namespace bb
