#include "base/Settings.h"

#include <GL/glut.h>

int windowWidth = kDefaultWindowSize;
int windowHeight = kDefaultWindowSize;
int textureFilter = kUnsetFilter;
float mouseSpeed = kDefaultMouseSpeed;
int showFps = 0;
int bufferMode = GLUT_DOUBLE;
int vertexFresnel = 1;
float alphaBias = kDefaultAlphaBias;
String windowTitle;
int swapInterval = kDriverSwapInterval;
unsigned sceneSeed = 0;
String startKeys;
int benchFrames = 0;
String shotFile;
String benchCsvFile;

int lightCount = kDefaultLightCount;
int objectCount = kDefaultObjectCount;
int spotLight = 1;
int shadowsOn = 0;
int glossOn = 0;
int shadowMapFilter = GL_LINEAR;
int reflectionOn = 1;
int maskingReflectionOn = 1;
int fresnelOn = 1;
int atmosphereOn = 1;
int shaderPassesOn = 0;
int viewLight = -1;
int paused = 0;
float helpTarget = 0.0f;
int shadowMapsDirty = 1;
int depthShadowsOn = 0;
float depthBias = kDefaultDepthBias;

int leftDragging = 0;
int rightDragging = 0;
int mouseX = 0, mouseY = 0;
int dragX = 0, dragY = 0;

int windowId = 0;
unsigned timerPeriodStatus = 1;
