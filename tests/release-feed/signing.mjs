/**
 * Minisign-compatible signing with Node's crypto, for tests: a key pair made
 * at test time, its public-key file, and prehashed ("ED") signatures, which
 * sign the BLAKE2b-512 hash of the file with Ed25519.
 */
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { createReadStream } from 'node:fs';

const b64 = (bytes) => Buffer.from(bytes).toString('base64');

/** Hashes a file or a buffer with BLAKE2b-512. */
export async function blake2b512(source) {
  const hash = createHash('blake2b512');
  if (Buffer.isBuffer(source)) return hash.update(source).digest();
  for await (const chunk of createReadStream(source)) hash.update(chunk);
  return hash.digest();
}

export function makeSigningKey() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const rawPublic = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const keyId = randomBytes(8);
  const publicKeyFile =
    'untrusted comment: minisign public key ' + keyId.toString('hex').toUpperCase() + '\n' +
    b64(Buffer.concat([Buffer.from('Ed'), keyId, rawPublic])) + '\n';
  return {
    keyId,
    publicKeyFile,
    /** The update public key setting: base64 of the public-key file. */
    publicKeySetting: b64(publicKeyFile),
    /**
     * The .minisig text for `source` (a path or a buffer). `legacy` signs the
     * whole file ("Ed") instead of its hash.
     */
    async signatureFile(source, { trustedComment = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:vorq`, legacy = false } = {}) {
      const message = legacy ? source : await blake2b512(source);
      const signature = sign(null, message, privateKey);
      const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey);
      return (
        'untrusted comment: signature from minisign secret key\n' +
        b64(Buffer.concat([Buffer.from(legacy ? 'Ed' : 'ED'), keyId, signature])) + '\n' +
        `trusted comment: ${trustedComment}\n` +
        b64(global) + '\n'
      );
    },
    /** The manifest's signature: base64 of the .minisig text. */
    async sign(source, options) {
      return b64(await this.signatureFile(source, options));
    },
  };
}
