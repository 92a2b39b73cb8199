import './styles.css';
import { mountApp } from './app/mountApp';
import { loadEngine } from './engine/engine';

// The engine's WebAssembly starts compiling before the first screen is drawn.
mountApp(document.getElementById('root')!, loadEngine());
