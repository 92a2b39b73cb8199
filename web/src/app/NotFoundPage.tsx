import { useLocation } from 'react-router-dom';

// The one light screen of the program: shown for every route but "/".
export function NotFoundPage() {
  const { pathname } = useLocation();
  const route = pathname.replace(/^\//, '') || '/';
  return (
    <div className="min-h-screen bg-slate-50 text-slate-800 flex items-center justify-center p-6">
      <div className="text-center">
        <div className="text-8xl font-extralight text-slate-300">404</div>
        <div className="mx-auto my-4 h-px w-16 bg-slate-300" />
        <h1 className="text-2xl font-semibold">Page Not Found</h1>
        <p className="mt-2 text-slate-600">
          The page "{route}" could not be found in this application.
        </p>
        <button
          type="button"
          className="mt-6 rounded-lg bg-slate-800 px-4 py-2 text-white hover:bg-slate-700"
          onClick={() => {
            window.location.hash = '#/';
          }}
        >
          Go Home
        </button>
      </div>
    </div>
  );
}
