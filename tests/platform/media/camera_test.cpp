/*
 * Checks the camera's view, projection and screen conversions, and how the main camera is chosen.
 * The fixture gives each test a fresh world holding one camera; a test sets the transform, lens
 * fields or screen size, asks for a matrix and sends known points through it. A matrix kept in a
 * local is a copy, so tests ask again after changing a setting. The conversion cases for graphics
 * back ends need no world: they compare the converted matrix with the OpenGL one it was made from.
 */
#include "platform/media/camera.h"

#include <gtest/gtest.h>

#include "platform/media/graphics.h"
#include "platform/media/screen.h"
#include "support/world.h"

namespace bb {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

// Drops w without dividing by it, so this suits view matrices, where w stays 1, but not
// perspective projections, which need ToNdc.
Vector3 Apply(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.f)); }
// The perspective divide: for an OpenGL perspective matrix c.w is minus the view z, so viewPoint
// must not lie at z = 0.
Vector3 ToNdc(const Matrix4& m, const Vector3& viewPoint) {
  const Vector4 c = m * Vector4(viewPoint, 1.f);
  return Vector3(c) / c.w;
}

class CameraTest : public ::testing::Test {
 protected:
  testing::World world;
  Camera* camera = world.Make<Camera>("Camera");
};

TEST_F(CameraTest, WorldToCameraLooksAlongForwardAndIgnoresScale) {
  // Turned 90 degrees about y, the camera's forward (+z) points along world +x and its right
  // (+x) along world -z.
  camera->object().SetPosition({1, 2, 3});
  camera->object().SetEulerAngles({0, 90, 0});
  // A view matrix that took in this scale would shrink distances by three, and the point 4 in
  // front would come out at about -1.33.
  camera->object().SetLocalScale({3, 3, 3});
  const Matrix4 view = camera->worldToCameraMatrix();
  ExpectNear(Apply(view, {5, 2, 3}), {0, 0, -4});  // 4 in front: negative camera z
  ExpectNear(Apply(view, {1, 3, 3}), {0, 1, 0});   // above
  ExpectNear(Apply(view, {1, 2, 2}), {1, 0, 0});   // to the right
  ExpectNear(Apply(camera->cameraToWorldMatrix(), {0, 0, -4}), {5, 2, 3});
}

TEST_F(CameraTest, PerspectiveUsesScreenAspectUnlessThereIsATarget) {
  world.engine().Service<Screen>().SetSize(1000, 500);
  camera->fieldOfView = 90;
  camera->nearClipPlane = 1;
  camera->farClipPlane = 3;
  Matrix4 p = camera->projectionMatrix();
  EXPECT_NEAR(p[1][1], 1.f, kEps);  // 1 / tan(45 degrees)
  // The horizontal entry is the vertical one divided by the aspect: 1000 / 500 = 2, so 1 / 2 =
  // 0.5.
  EXPECT_NEAR(p[0][0], 0.5f, kEps);  // aspect 2
  EXPECT_NEAR(ToNdc(p, {0, 0, -1}).z, -1.f, kEps);
  EXPECT_NEAR(ToNdc(p, {0, 0, -3}).z, 1.f, kEps);

  camera->targetTexture = RenderTexture::Make(100, 400);
  p = camera->projectionMatrix();
  // The target's 100 / 400 now replaces the screen's aspect, and 1 / 0.25 = 4.
  EXPECT_NEAR(p[0][0], 4.f, kEps);  // aspect 0.25
  EXPECT_EQ(camera->pixelWidth(), 100);
  EXPECT_EQ(camera->pixelHeight(), 400);
}

TEST_F(CameraTest, OrthographicSpansSizeTimesAspect) {
  world.engine().Service<Screen>().SetSize(200, 100);
  camera->orthographic = true;
  camera->orthographicSize = 5;
  const Matrix4 p = camera->projectionMatrix();
  // Size 5 is half the height, so half the width is 5 * 2 = 10 and the point (10, 5) lands on the
  // corner (1, 1). The expected z comes from the same matrix, which leaves depth out of this
  // check.
  ExpectNear(ToNdc(p, {10, 5, -1}), {1, 1, ToNdc(p, {0, 0, -1}).z});
}

TEST_F(CameraTest, CustomProjectionReplacesTheComputedOneUntilReset) {
  const Matrix4 custom = glm::scale(Matrix4(1.f), Vector3(2.f));
  camera->SetProjectionMatrix(custom);
  EXPECT_EQ(camera->projectionMatrix(), custom);
  camera->ResetProjectionMatrix();
  EXPECT_NE(camera->projectionMatrix(), custom);
}

TEST_F(CameraTest, ScreenPointsAndRays) {
  world.engine().Service<Screen>().SetSize(800, 600);
  camera->object().SetPosition({0, 0, -10});
  // The third component is the distance in front of the camera in world units, here 0 - (-10) =
  // 10, and ScreenToWorldPoint takes it back in that form.
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {400, 300, 10});
  ExpectNear(camera->ScreenToWorldPoint({400, 300, 10}), {0, 0, 0});
  // Round trip off the axis.
  const Vector3 p{2, -1, 3};
  ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p);
  const Ray ray = camera->ScreenPointToRay({400, 300});
  ExpectNear(ray.direction, {0, 0, 1});
  EXPECT_NEAR(ray.origin.z, -10 + camera->nearClipPlane, kEps);
}

TEST(GpuProjection, ConvertsDepthAndFlipsOnlyTexturesWhereTargetsStartAtTheTop) {
  const Matrix4 gl = Perspective(60, 1.5f, 0.5f, 20);
  struct Case {
    DeviceConvention convention;
    bool intoTexture;
    float nearZ, farZ, ySign;
  };
  // The expected depths tell the conventions apart: OpenGL runs from -1 to 1, the third case from
  // 0 to 1, and the last two are reversed, from 1 at the near plane to 0 at the far one.
  const Case cases[] = {
      {DeviceConvention::OpenGL(), false, -1, 1, 1},
      {DeviceConvention::OpenGL(), true, -1, 1, 1},
      {{true, false, false}, false, 0, 1, 1},
      {DeviceConvention::TopLeftZeroToOne(), false, 1, 0, 1},
      {DeviceConvention::TopLeftZeroToOne(), true, 1, 0, -1},
  };
  for (const Case& c : cases) {
    const Matrix4 m = GpuProjection(gl, c.intoTexture, c.convention);
    EXPECT_NEAR(ToNdc(m, {0, 0, -0.5f}).z, c.nearZ, kEps);
    EXPECT_NEAR(ToNdc(m, {0, 0, -20}).z, c.farZ, kEps);
    // The point is off the axis because a flip of y = 0 would not show.
    const Vector3 up = ToNdc(m, {0, 1, -5}), glUp = ToNdc(gl, {0, 1, -5});
    EXPECT_NEAR(up.y, c.ySign * glUp.y, kEps);
    EXPECT_NEAR(up.x, glUp.x, kEps);
  }
}

TEST_F(CameraTest, GpuProjectionFollowsTheBackEndConvention) {
  // Headless draws the OpenGL way: nothing to convert, for the screen or a texture.
  EXPECT_EQ(camera->GpuProjectionMatrix(false), camera->projectionMatrix());
  EXPECT_EQ(camera->GpuProjectionMatrix(true), camera->projectionMatrix());
}

TEST(MainCamera, IsTheFirstActiveEnabledFlaggedCamera) {
  testing::World world;
  Camera* plain = world.Make<Camera>("Plain");
  EXPECT_EQ(Camera::main(world.engine()), nullptr);
  Camera* hidden = world.Make<Camera>("Hidden");
  Camera* off = world.Make<Camera>("Off");
  Camera* second = world.Make<Camera>("Second");
  // The plain camera keeps its flag off, so being first in the world is not enough to be main.
  for (Camera* c : {hidden, off, second}) c->isMain = true;
  hidden->object().SetActive(false);
  off->SetEnabled(false);
  EXPECT_EQ(Camera::main(world.engine()), second);
  off->SetEnabled(true);
  EXPECT_EQ(Camera::main(world.engine()), off);
  world.engine().DestroyImmediate(&off->object());
  EXPECT_EQ(Camera::main(world.engine()), second);
  (void)plain;
}

}  // namespace
}  // namespace bb
