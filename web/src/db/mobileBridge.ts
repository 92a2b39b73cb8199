// The runtime layer of a native mobile build. This desktop platform has no
// mobile runtime, so the layer always reports that the page is not a native
// mobile app and that no plug-in is available; the store client then uses
// the desktop shell's commands.

// The store plug-in of a mobile build: `request` answers like db_request,
// `exportDb` answers the database file as Base64; either may wrap its answer
// as the value of a property `__brennix`.
export interface DbPlugin {
  request(call: { path: string; body: unknown }): Promise<unknown>;
  exportDb(): Promise<unknown>;
}

export interface MobileBridge {
  isNativePlatform(): boolean;
  // The plug-in object registered under `name`, if any.
  registeredPlugin(name: string): unknown;
  // Whether the runtime can provide a plug-in of that name (when it can tell).
  isPluginAvailable?(name: string): boolean;
  // The runtime's proxy for a plug-in of that name.
  pluginProxy?(name: string): unknown;
}

const noMobileRuntime: MobileBridge = {
  isNativePlatform: () => false,
  registeredPlugin: () => undefined,
};

export async function loadMobileBridge(): Promise<MobileBridge> {
  return noMobileRuntime;
}
