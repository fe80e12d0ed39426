export interface SignOptions {
  trustedComment?: string;
  /** Sign the whole file ("Ed") instead of its hash. */
  legacy?: boolean;
}

export interface SigningKey {
  keyId: Buffer;
  publicKeyFile: string;
  /** Base64 of the public-key file: the update public key setting. */
  publicKeySetting: string;
  signatureFile(source: string | Buffer, options?: SignOptions): Promise<string>;
  /** Base64 of the .minisig text, as the manifest carries it. */
  sign(source: string | Buffer, options?: SignOptions): Promise<string>;
}

export function blake2b512(source: string | Buffer): Promise<Buffer>;
export function makeSigningKey(): SigningKey;
