// The application object a game derives from: the engine asks it for the rendering
// context attributes, tells it when launching has finished and when the app goes
// to the background or comes back. One per engine context; it owns no scene.
#pragma once

namespace engine {

class Application {
public:
    // Becomes the running application of the current engine context.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Set up the view and run the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background / came back: stop or start the frame loop.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Hand the rendering context attributes to View::setGLContextAttrs (before any
    // view exists).
    virtual void initGLContextAttrs() {}

    // The running application of the current context, or null.
    static Application* getInstance();

    // What a front end calls once at start: attributes first, then launching.
    bool run();
    // What a front end calls as the app goes to the background and comes back. The
    // first also waits for every file write under way (a save the hook made among
    // them): a phone may end the app at any moment once it is in the background.
    void enterBackground();
    void enterForeground();
};

}  // namespace engine
