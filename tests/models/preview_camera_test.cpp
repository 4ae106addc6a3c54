/*
 * Covers the camera side of the model viewer: orbiting and pinch zoom from finger input, the
 * camera's z offset for the screen's aspect, and the path of the main camera's picture into a
 * texture that two images show. The touch tests change finger positions through the Touches
 * service and then step the world, so one Drag is one frame of input. The zoom and orbit targets
 * change at once, while the camera and pivot follow them over later frames.
 */
#include <gtest/gtest.h>

#include "models/camera_orbiter.h"
#include "models/preview_camera_size_adjust.h"
#include "models/render_texture_manager.h"
#include "platform/input/gestures.h"
#include "platform/input/touches.h"
#include "platform/media/screen.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;

// The preview rig: a pivot with the camera on its negative z axis.
class OrbitTest : public ::testing::Test {
 protected:
  OrbitTest() {
    pivot = world.Create("Pivot");
    orbiter = world.Make<CameraOrbiter>("Camera", pivot);
    // Placed before the first step, because start-up takes the zoom distance from it: z = -40
    // gives _CameraDistance 40.
    orbiter->object().SetLocalPosition(Vector3(0, 0, -40));
    world.Step();
  }
  Touches& touches() { return Touches::Of(world.engine()); }
  // One frame in which finger `id` moves by `delta` (fingers already down).
  void Drag(int id, Vector2 to) {
    // `to` is the finger's new absolute position; the orbiter sees the difference from the
    // previous one.
    touches().Move(id, to);
    world.Step();
  }

  World world;
  SceneObject* pivot = nullptr;
  CameraOrbiter* orbiter = nullptr;
};

TEST_F(OrbitTest, OneFingerTurnsThePivotTowardsTheAccumulatedAngles) {
  EXPECT_EQ(orbiter->_XForm_Camera.get(), &orbiter->object());
  EXPECT_EQ(orbiter->_XForm_Parent.get(), pivot);
  touches().Down(0, Vector2(100, 100));
  world.Step();
  Drag(0, Vector2(110, 100));
  // Ten pixels to the right turn by 40 degrees, so one pixel is worth 4.
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.x, 40.f);
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.y, 0.f);
  // Movement beyond the bound is discarded, not remembered. If the +40 were kept, the 40 degrees
  // down that follow would end at 0 instead of -25.
  Drag(0, Vector2(110, 110));  // up: the pitch accumulator is held at its upper bound 0
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.y, 0.f);
  Drag(0, Vector2(110, 100));
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.y, -25.f);  // down 40 degrees, held at -25
  touches().Up(0);
  // The pivot eases towards the accumulated angles, so it gets three seconds to settle before the
  // comparison.
  world.StepSeconds(3);
  // Pitch changes sign on its way to the pivot: an accumulated y of -25 becomes +25 about the x
  // axis.
  const Quaternion expected = QuaternionFromEuler(Vector3(25, 40, 0));
  // A quaternion and its negative describe the same rotation, hence the absolute value; 1 means
  // equal.
  EXPECT_NEAR(std::abs(glm::dot(pivot->localRotation(), expected)), 1.f, 1e-5f);
}

TEST_F(OrbitTest, APinchStepsThreePercentPerFingerEventAndStaysWithinTheZoomRange) {
  touches().Down(0, Vector2(100, 100));
  touches().Down(1, Vector2(300, 100));
  world.Step();
  EXPECT_FLOAT_EQ(orbiter->_CameraDistance, 40.f);  // nothing moved yet
  Drag(0, Vector2(110, 100));                       // fingers close: two events this frame
  // Both fingers raise an event although only one moved: 40 * 1.03 * 1.03 = 42.436.
  EXPECT_NEAR(orbiter->_CameraDistance, 42.436f, 1e-4f);
  // The camera has covered only part of the way to 42.436 after one frame, because its movement is
  // eased as well.
  EXPECT_NEAR(orbiter->object().localPosition().z, -40.3516f, 1e-3f);
  // Finger 0 goes from 112 to 190, always towards finger 1 at x = 300, so each frame zooms the
  // same way until the distance stops at 50.
  for (int i = 0; i < 40; ++i) Drag(0, Vector2(110 + 2 * (i + 1), 100));
  EXPECT_FLOAT_EQ(orbiter->_CameraDistance, 50.f);
  for (int i = 0; i < 80; ++i) Drag(0, Vector2(190 - 4 * (i + 1), 100));  // apart again
  EXPECT_FLOAT_EQ(orbiter->_CameraDistance, 30.f);
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.x, 0.f);  // two fingers never orbit
}

TEST_F(OrbitTest, ThreeFingersDoNothingAndOrbitingOffStillZooms) {
  touches().Down(0, Vector2(100, 100));
  touches().Down(1, Vector2(300, 100));
  touches().Down(2, Vector2(200, 300));
  world.Step();
  Drag(0, Vector2(150, 100));
  EXPECT_FLOAT_EQ(orbiter->_CameraDistance, 40.f);
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.x, 0.f);
  // Lifting the third finger leaves two. The extra steps let the ended touch drop out of the count
  // before the next drag has to act as a pinch.
  touches().Up(2);
  world.Step();
  world.Step();

  // Switches off orbiting only; the component stays enabled and still zooms. SetEnabled(false),
  // used in a later test, stops both.
  orbiter->SetIsEnabled(false);
  Drag(0, Vector2(160, 100));
  EXPECT_GT(orbiter->_CameraDistance, 40.f);
  touches().Up(1);
  world.Step();
  world.Step();
  const Quaternion before = pivot->localRotation();
  Drag(0, Vector2(200, 100));
  EXPECT_FLOAT_EQ(orbiter->_LocalRotation.x, 0.f);
  EXPECT_EQ(pivot->localRotation(), before);
}

TEST_F(OrbitTest, ACameraScaledToNothingKeepsItsDistance) {
  // The zero scale reaches the camera through its parent. A pinch that would normally step the
  // distance to 42.436 must leave it at 40.
  pivot->SetLocalScale(Vector3(0, 0, 0));
  touches().Down(0, Vector2(100, 100));
  touches().Down(1, Vector2(300, 100));
  world.Step();
  Drag(0, Vector2(150, 100));
  EXPECT_FLOAT_EQ(orbiter->_CameraDistance, 40.f);
}

TEST_F(OrbitTest, ADisabledOrbiterHearsNoFingers) {
  orbiter->SetEnabled(false);
  touches().Down(0, Vector2(100, 100));
  touches().Down(1, Vector2(300, 100));
  world.Step();
  Drag(0, Vector2(150, 100));
  EXPECT_FLOAT_EQ(orbiter->_CameraDistance, 40.f);
}

// ---- Aspect offset --------------------------------------------------------------------------

TEST(PreviewCameraSizeAdjustTest, TheOffsetFollowsTheAspectBetweenItsBounds) {
  struct Case {
    int width, height;
    float minAspect, maxAspect, expectedZ;
  };
  // The aspect, width / height, is mapped from its bounds onto the offsets -10 to -20 and clamped.
  // 1000 / 1000 = 1 lies half-way between 0.5 and 1.5, giving -15. Equal bounds leave no range to
  // divide by and yield the minimum offset.
  const std::vector<Case> cases = {
      {2000, 1000, 0.5f, 1.5f, -20.f},  // above the upper bound
      {400, 1000, 0.5f, 1.5f, -10.f},   // below the lower bound
      {1000, 1000, 0.5f, 1.5f, -15.f},  // half-way
      {1000, 1000, 1.f, 1.f, -10.f},    // equal bounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    World world;
    world.engine().Service<Screen>().SetSize(c.width, c.height);
    world.engine().BeginBuild();
    auto* adjust = world.Make<PreviewCameraSizeAdjust>("Holder");
    adjust->object().SetLocalPosition(Vector3(1, 2, 3));
    adjust->minOffset = -10;
    adjust->maxOffset = -20;
    adjust->minAspect = c.minAspect;
    adjust->maxAspect = c.maxAspect;
    world.engine().EndBuild();
    world.Step();
    // Only z is replaced; x and y keep the values set before start-up.
    EXPECT_EQ(adjust->object().localPosition(), Vector3(1, 2, c.expectedZ));
  }
}

// ---- Render texture routing -----------------------------------------------------------------

TEST(RenderTextureTest, TheMainCameraDrawsIntoAScreenSizedTextureShownByBothImages) {
  World world;
  world.engine().Service<Screen>().SetSize(800, 600);
  auto* camera = world.Make<Camera>("Main");
  // The manager's camera field is left unset, so it has to fall back to the camera marked as main.
  camera->isMain = true;
  world.engine().BeginBuild();
  SceneObject* later = world.Create("Later");
  later->SetActive(false);  // the manager starts late: the hand-over waits for it
  auto* manager = world.Make<RenderTextureManager>("Manager", later);
  manager->image = world.Make<RawImage>("Preview");
  auto* assign = world.Make<AssignRenderTexture>("Assign");
  assign->assignFrom = manager;
  assign->image = world.Make<RawImage>("Copy");
  world.engine().EndBuild();
  world.Step(3);
  // After three frames with the manager inactive there is still nothing to copy, and the assigner
  // keeps waiting rather than giving up.
  EXPECT_FALSE(assign->image->texture);

  later->SetActive(true);
  world.Step(2);
  const auto& texture = manager->CameraRenderTexture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 800);
  EXPECT_EQ(texture->height(), 600);
  EXPECT_EQ(texture->depthBits(), 24);
  EXPECT_EQ(texture->format(), RenderTextureFormat::ARGB32);
  EXPECT_EQ(manager->camera.get(), camera);
  // Camera, preview and copy must all hold the same texture object, not textures of equal size;
  // otherwise an image would not show what the camera draws.
  EXPECT_EQ(camera->targetTexture, texture);
  EXPECT_EQ(manager->image->texture, texture);
  EXPECT_EQ(assign->image->texture, texture);
}

TEST(RenderTextureTest, WithoutAnyCameraTheTextureIsStillMadeAndShown) {
  World world;
  auto* manager = world.Make<RenderTextureManager>("Manager");
  manager->image = world.Make<RawImage>("Preview");
  // assignFrom stays unset, which must produce a log line and nothing worse.
  auto* assign = world.Make<AssignRenderTexture>("Assign");
  world.Step(2);
  EXPECT_TRUE(world.Logged("RenderTextureManager 'Manager': no camera is set and there is no main camera; the picture stays empty"));
  EXPECT_TRUE(world.Logged("AssignRenderTexture 'Assign': no render texture manager (assignFrom) is set"));
  EXPECT_EQ(manager->image->texture, manager->CameraRenderTexture());
  (void)assign;
}

}  // namespace
}  // namespace bb
