// The screens that follow the log-in and mode screens. They all call the
// rules engine, so they are drawn only once it is loaded, and their code
// loads beside it, in a chunk of its own (laterParts).
export { HomeScreen } from './HomeScreen';
export { JoinRequestPopup } from './JoinRequestPopup';
export { BoardEditorView, GameOverView, GameSetupView, PlayScreenView } from './seams';
