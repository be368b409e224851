// The root view. A first screen until the workspace lands.
import logoUrl from "../../assets/logo.png";

export function App() {
  return (
    <main className="flex h-full w-full items-center justify-center bg-[#F5F5F0]" data-testid="app-root">
      <div className="text-center">
        <img src={logoUrl} alt="" className="mx-auto mb-4 h-16 w-16" />
        <h1 className="text-2xl font-semibold text-neutral-900">Quillary</h1>
        <p className="mt-2 text-sm text-neutral-500">Your writing desk is getting ready.</p>
      </div>
    </main>
  );
}
