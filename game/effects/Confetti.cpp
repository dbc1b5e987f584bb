#include "game/effects/Confetti.h"

#include <cmath>
#include <cstdlib>
#include <string>

Confetti::~Confetti() = default;

bool Confetti::init() {
    const std::string image = "Confetti_" + std::to_string(std::rand() % 3) + ".png";
    if (!initWithFile(image)) return false;

    // Three separate draws, red, green, blue: a light tint of the image.
    const int r = 128 + std::rand() % 128;
    const int g = 128 + std::rand() % 128;
    const int b = 128 + std::rand() % 128;
    setColor(engine::Color3B(uint8_t(r), uint8_t(g), uint8_t(b)));

    rotSpeedX = float(std::rand() % 40 - 20) * 0.5f;
    rotSpeedY = float(std::rand() % 40 - 20) * 0.5f;
    // Summed in double, then rounded to float once (0.80 stays the float nearest
    // 0.8, where a float sum would give 0.79999995). Product and sum apart, so no
    // compiler fuses them.
    const double hundredths = (std::rand() % 50) * 0.01;
    setScale(float(0.5 + hundredths));

    // x reaches past both screen edges; y starts above the 960-point screen.
    const float x = float(std::rand() % 740 - 50);
    const float y = float(std::rand() % 100 + 1152);
    setPosition(x, y);
    driftX = x;

    scheduleUpdate();
    return true;
}

void Confetti::update(float) {
    // Two angles turning at different speeds make the piece look as if it tumbles.
    setRotationSkewX(getRotationSkewX() + rotSpeedX);
    setRotationSkewY(getRotationSkewY() + rotSpeedY);

    driftX = float(driftX + (std::rand() % 200 - 100) / 10.0);
    const float x = getPositionX();
    const double follow = (driftX - x) * 0.05;  // apart from the sum: no fused step
    const float nx = float(x + follow);
    const double a = (std::rand() % 360) * 5.0;
    const float ny = float(double(getPositionY() - 6.0f) + std::sin(a));
    setPosition(nx, ny);

    // The parent holds the last reference; the engine keeps us alive until this
    // update returns.
    if (ny < kRemoveBelowY) removeFromParent();
}

engine::RefPtr<Confetti> Confetti::create() {
    auto piece = engine::make<Confetti>();
    return piece->init() ? piece : nullptr;
}

Confetti* Confetti::addTo(engine::Node* holder) {
    if (!holder) return nullptr;
    auto piece = create();
    if (!piece) return nullptr;
    holder->addChild(piece.get(), int(piece->getScale() * 100.0f));
    return piece.get();
}
