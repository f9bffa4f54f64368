// What the page finds around its modules: the Emscripten module's factory (kit.js, loaded
// before them) and what the page puts on the window for the tests.
declare function createKit(config: object): Promise<import('./kit.mjs').KitModule>;

interface Window {
  kitPage: Readonly<import('./state.mjs').PageState>;
}
