import './styles.css';
import { mountApp } from './app/mountApp';
import { loadLaterParts } from './app/laterParts';

// The login screen is drawn first; the engine's WebAssembly and the later
// screens load while it is shown.
mountApp(document.getElementById('root')!, loadLaterParts);
