import { useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';
import * as db from '../db/DbClient';
import type { DbReply, UserRecord } from '../db/DbClient';
import { errorText } from '../db/transport';
import {
  forgetRememberedLogin,
  loadRememberedLogin,
  nativeSecretBox,
  saveRememberedLogin,
  type SecretBox,
} from './rememberedLogin';
import { ScreenFrame, buttonClass, fieldClass, quietButtonClass } from './ScreenFrame';

type Tab = 'login' | 'create' | 'recover';

export interface LoginStore {
  loginUser: typeof db.loginUser;
  createUser: typeof db.createUser;
  resetPassword: typeof db.resetPassword;
}

export interface LoginScreenProps {
  onLoggedIn(user: UserRecord, password: string): void;
  store?: LoginStore;
  secrets?: SecretBox;
  storage?: Storage;
}

const TABS: [Tab, string][] = [
  ['login', 'Log in'],
  ['create', 'New player'],
  ['recover', 'Forgot'],
];

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      <span className="text-slate-300">{label}</span>
      {children}
    </label>
  );
}

export function LoginScreen({ onLoggedIn, store = db, secrets = nativeSecretBox, storage = window.localStorage }: LoginScreenProps) {
  const [tab, setTab] = useState<Tab>('login');
  const [name, setName] = useState('');
  const [password, setPassword] = useState('');
  const [remember, setRemember] = useState(false);
  const [firstName, setFirstName] = useState('');
  const [lastName, setLastName] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const touched = useRef(false);

  // The remembered record is opened natively, so it arrives after the first
  // draw; fields the player already typed in are kept.
  useEffect(() => {
    let live = true;
    void loadRememberedLogin(storage, secrets).then((found) => {
      if (!live || touched.current) return;
      setRemember(found.remember);
      setName(found.name);
      setPassword(found.password);
    });
    return () => {
      live = false;
    };
  }, [storage, secrets]);

  const type = (set: (value: string) => void) => (value: string) => {
    touched.current = true;
    set(value);
  };

  function switchTab(next: Tab) {
    setTab(next);
    setError('');
  }

  function toggleRemember(on: boolean) {
    touched.current = true;
    setRemember(on);
    if (!on) forgetRememberedLogin(storage);
  }

  async function logIn(user: UserRecord, used: string) {
    await saveRememberedLogin(storage, secrets, remember, name.trim() || user.name, used);
    onLoggedIn(user, used);
  }

  async function submit(event: FormEvent, run: () => Promise<DbReply>, used: () => string, missing: string, fallback: string) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError('');
    try {
      const reply = await run();
      if (reply?.ok && reply.user) await logIn(reply.user, used());
      else if (reply?.ok) setError(missing);
      else setError(reply?.error || fallback);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  }

  const rememberBox = (
    <label className="flex items-center gap-2 text-sm">
      <input type="checkbox" checked={remember} onChange={(e) => toggleRemember(e.target.checked)} />
      Remember name and password
    </label>
  );
  const nameField = (label: string) => (
    <Field label={label}>
      <input className={fieldClass} name="username" autoComplete="username" value={name} onChange={(e) => type(setName)(e.target.value)} />
    </Field>
  );
  const passwordField = (autoComplete: string) => (
    <Field label="Password">
      <input
        className={fieldClass}
        type="password"
        name="password"
        autoComplete={autoComplete}
        value={password}
        onChange={(e) => type(setPassword)(e.target.value)}
      />
    </Field>
  );
  const nameFields = (
    <>
      <Field label="First name">
        <input className={fieldClass} name="first-name" value={firstName} onChange={(e) => type(setFirstName)(e.target.value)} />
      </Field>
      <Field label="Last name">
        <input className={fieldClass} name="last-name" value={lastName} onChange={(e) => type(setLastName)(e.target.value)} />
      </Field>
    </>
  );

  return (
    <ScreenFrame>
      <div className="mt-6 flex gap-2" role="tablist">
        {TABS.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`${quietButtonClass} flex-1 ${tab === id ? 'bg-slate-800 font-semibold' : ''}`}
            onClick={() => switchTab(id)}
          >
            {label}
          </button>
        ))}
      </div>

      {tab === 'login' && (
        <form
          className="mt-4 flex flex-col gap-3"
          onSubmit={(e) =>
            submit(e, () => store.loginUser(name, password), () => password, 'Login succeeded but player data was missing.', 'Login failed.')
          }
        >
          {nameField('Name')}
          {passwordField('current-password')}
          {rememberBox}
          <button type="submit" className={buttonClass} disabled={busy}>
            Enter
          </button>
        </form>
      )}

      {tab === 'create' && (
        <form
          className="mt-4 flex flex-col gap-3"
          onSubmit={(e) =>
            submit(
              e,
              () => store.createUser({ name, password, firstName, lastName }),
              () => password,
              'Player created but data was missing.',
              'Could not create player.',
            )
          }
        >
          {nameField('Name')}
          {passwordField('new-password')}
          {nameFields}
          <p className="text-xs text-slate-400">
            Username + password together must be unique. The same username or the same real name can be used by more than one
            player.
          </p>
          {rememberBox}
          <button type="submit" className={buttonClass} disabled={busy}>
            Create player
          </button>
        </form>
      )}

      {tab === 'recover' && (
        <form
          className="mt-4 flex flex-col gap-3"
          onSubmit={(e) =>
            submit(
              e,
              () => store.resetPassword(firstName, lastName, newPassword, name),
              () => newPassword,
              'Could not reset password.',
              'Could not reset password.',
            )
          }
        >
          <p className="text-xs text-slate-400">
            Enter the two full-name fields, then a new password. If several players share that full name, also fill username.
          </p>
          {nameField('Username (if more than one player has that full name)')}
          {nameFields}
          <Field label="New password">
            <input
              className={fieldClass}
              type="password"
              name="new-password"
              autoComplete="new-password"
              value={newPassword}
              onChange={(e) => type(setNewPassword)(e.target.value)}
            />
          </Field>
          {rememberBox}
          <button type="submit" className={buttonClass} disabled={busy}>
            Set new password
          </button>
        </form>
      )}

      {error && (
        <p className="mt-4 text-sm text-rose-300" role="alert">
          {error}
        </p>
      )}
    </ScreenFrame>
  );
}
