import { HashRouter, Route, Routes } from 'react-router-dom';
import { ScrollToTop } from './ScrollToTop';
import { NotFoundPage } from './NotFoundPage';
import { AppController } from './AppController';

// The hash router: "/" (or no hash) is the app itself, everything else is unknown.
// The page's query string, which may carry a join link, is not part of the route.
export function AppRoot() {
  return (
    <HashRouter>
      <ScrollToTop />
      <Routes>
        <Route path="/" element={<AppController />} />
        <Route path="*" element={<NotFoundPage />} />
      </Routes>
    </HashRouter>
  );
}
