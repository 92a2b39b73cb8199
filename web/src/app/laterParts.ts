import { loadEngine } from '../engine/engine';

type LaterScreens = typeof import('./laterScreens');

let screens: LaterScreens | undefined;
let loading: Promise<LaterScreens> | undefined;
let signalLoaded!: () => void;
const loadedSignal = new Promise<void>((resolve) => (signalLoaded = resolve));

// What the screens after the log-in and mode screens need: their code and
// the rules engine. The page starts loading both once its first screen is
// drawn, so that start-up waits for neither.
export function loadLaterParts(): Promise<LaterScreens> {
  loading ??= Promise.all([import('./laterScreens'), loadEngine()]).then(([module]) => {
    screens = module;
    signalLoaded();
    return module;
  });
  return loading;
}

export function laterPartsLoaded(): boolean {
  return screens !== undefined;
}

// Resolves once the later parts have loaded, whoever started the loading.
export function whenLaterPartsLoaded(): Promise<void> {
  return loadedSignal;
}

// The later screens, once `loadLaterParts()` has resolved.
export function laterScreens(): LaterScreens {
  if (!screens) throw new Error('The screens after log-in are not loaded yet.');
  return screens;
}
